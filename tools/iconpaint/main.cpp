// iconpaint: paints the installed SVG icon into the window icon's pixels, as a C++ source file that the
// program is built with, so the window icon and the installed icon are one drawing.
// Usage: iconpaint ICON.svg OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tools/iconpaint/SvgPaint.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: iconpaint ICON.svg OUTPUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream svg;
    svg << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "iconpaint: cannot read %s\n", argv[1]);
        return 1;
    }
    // The sizes task bars, window lists and title bars ask for.
    const int sizes[] = {16, 24, 32, 48, 64};
    std::ostringstream out;
    out << "// Painted by tools/iconpaint from " << argv[1] << " when the program is built.\n"
        << "#include \"app/WindowIcon.h\"\n\nnamespace {\n";
    for (int size : sizes) {
        std::vector<unsigned char> rgba;
        std::string error;
        if (!paintSvg(svg.str(), size, rgba, error)) {
            std::fprintf(stderr, "iconpaint: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        out << "const unsigned char icon" << size << "[] = {";
        for (size_t i = 0; i < rgba.size(); ++i)
            out << (i % 24 ? "" : "\n    ") << static_cast<int>(rgba[i]) << ",";
        out << "\n};\n";
    }
    out << "}  // namespace\n\nconst WindowIconPicture windowIconPictures[] = {";
    for (int size : sizes)
        out << "{" << size << ", icon" << size << "}, ";
    out << "};\nconst int windowIconPictureCount = " << sizeof sizes / sizeof sizes[0] << ";\n";
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "iconpaint: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
