// Damaged data files: each texture and each shader file in turn missing, empty, truncated, random or
// replaced by another valid image or shader; then hostile ones: a TGA header declaring 65535 x 65535
// pixels, a FIFO in place of a texture and of a shader, a looping symlink. The town must start, draw
// 200 frames without an OpenGL error, print the failure lines (and show the alerts) it owes, and go on
// drawing everything else.
// Each case runs in a child process (fork, then exec of this test alone), since the texture cache and the
// shader users' tried flags are process-wide; the child writes its findings to files that the parent checks.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <png.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "world/GL.h"
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "DisplayConnection.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "world/Clock.h"
#include "world/KelObject.h"

namespace fs = std::filesystem;

namespace {

const int kFrames = 200;
const char* const kChildVariable = "DAMAGED_DATA_CASE_DIR";

const std::vector<std::string> kTextures = {
    "roof1.jpg", "brick006.png", "brick6garagedoor.png", "storefrontBM.png", "storefrontCV.png", "storeBM.png",
    "storeCV.png", "crossnrm.jpg", "monkeyFace.jpg", "powerplant.png", "metal003.png", "gorillaClean.tga",
    "asphalt2.png", "ground.png", "Particle.bmp", "tree4.tga"};
const std::vector<std::string> kShaders = {
    "ProcBump.vert", "ProcBump.frag", "TimeShifted.vert", "TimeShifted.frag",
    "BillTrans.vert", "BillTrans.frag", "TranspTexture.vert", "TranspTexture.frag"};

enum class Damage { Missing, Empty, Truncated, Random, OtherFormat, OtherSize, HugeTga, Fifo, LoopingSymlink };
const char* damageName(Damage d)
{
    static const char* names[] = {"missing", "empty", "truncated", "random", "other_format", "other_size",
                                  "huge_tga", "fifo", "looping_symlink"};
    return names[static_cast<int>(d)];
}

struct DamageCase {
    std::string file;
    Damage damage;
    bool shader() const { return file.find(".vert") != std::string::npos || file.find(".frag") != std::string::npos; }
};

std::string extensionOf(const std::string& name) { return name.substr(name.rfind('.')); }

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A small valid picture of 3 x 5 pixels (not a power of two) in the format that the extension names.
void writeSmallImage(const fs::path& path, const std::string& ext)
{
    const int w = 3, h = 5;
    std::vector<unsigned char> rgb(w * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 37);
    if (ext == ".png") {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = w;
        image.height = h;
        image.format = PNG_FORMAT_RGB;
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr));
    } else if (ext == ".jpg") {
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        jpeg_stdio_dest(&info, out);
        info.image_width = w;
        info.image_height = h;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        for (int y = 0; y < h; ++y) {
            JSAMPROW row = &rgb[y * w * 3];
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(out);
    } else if (ext == ".tga") {   // uncompressed true colour, blue first, bottom row first
        std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(w), 0, char(h), 0, 24, 0};
        for (int i = 0; i < w * h; ++i)
            bytes += {char(rgb[i * 3 + 2]), char(rgb[i * 3 + 1]), char(rgb[i * 3])};
        writeFile(path, bytes);
    } else if (ext == ".bmp") {   // 24-bit, rows padded to 4 bytes, bottom row first
        const int row = (w * 3 + 3) / 4 * 4;
        const int size = 54 + row * h;
        auto le32 = [](int v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        std::string bytes = "BM" + le32(size) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) +
                            std::string{1, 0, 24, 0} + le32(0) + le32(row * h) + le32(2835) + le32(2835) +
                            le32(0) + le32(0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &rgb[(y * w + x) * 3];
                bytes += {char(p[2]), char(p[1]), char(p[0])};
            }
            bytes.append(row - w * 3, '\0');
        }
        writeFile(path, bytes);
    } else {
        FAIL() << "no writer for " << ext;
    }
}

// Applies the damage to the copy of the file at path; the source folders supply the replacements.
void damageFile(const DamageCase& c, const fs::path& path, const fs::path& textures, const fs::path& shaders)
{
    const std::string original = readFile(path);
    switch (c.damage) {
    case Damage::Missing: fs::remove(path); break;
    case Damage::Empty: writeFile(path, ""); break;
    case Damage::Truncated: writeFile(path, original.substr(0, original.size() / 2)); break;
    case Damage::Random: {
        std::mt19937 generator(static_cast<unsigned>(std::hash<std::string>()(c.file) & 0xffffffff));
        std::string bytes(original.size(), '\0');
        for (char& b : bytes)
            b = static_cast<char>(generator() & 0xff);
        writeFile(path, bytes);
        break;
    }
    case Damage::OtherFormat:
        if (c.shader()) {   // a valid shader of the other stage: the pair's other file
            const std::string other = extensionOf(c.file) == ".vert"
                ? c.file.substr(0, c.file.size() - 5) + ".frag" : c.file.substr(0, c.file.size() - 5) + ".vert";
            fs::copy_file(shaders / other, path, fs::copy_options::overwrite_existing);
        } else {            // a valid image of another format under the same name
            const char* donor = extensionOf(c.file) == ".png" ? "roof1.jpg" : "ground.png";
            fs::copy_file(textures / donor, path, fs::copy_options::overwrite_existing);
        }
        break;
    case Damage::OtherSize: writeSmallImage(path, extensionOf(c.file)); break;
    case Damage::HugeTga:   // the header alone, declaring 65535 x 65535 uncompressed 24-bit pixels
        writeFile(path, std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 24, 0});
        break;
    case Damage::Fifo:      // nothing ever writes to it: opening it for reading would wait for good
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case Damage::LoopingSymlink:   // the file links to a second link that points back to it
        fs::remove(path);
        fs::create_symlink(path.filename().string() + ".loop", path);
        fs::create_symlink(path.filename(), path.string() + ".loop");
        break;
    }
}

// ---- child side: the town with the damaged files, 200 frames, findings into files ----

std::vector<std::string> alertTexts;

// fl_alert waits in a nested event loop; this timer, run by that loop, records the box's text and closes it.
void dismissAlert(void*)
{
    if (Fl_Window* modal = Fl::modal()) {
        std::string text;   // the message is the longest label: the others are the icon's and "Close"
        for (int i = 0; i < modal->children(); ++i)
            if (const char* label = modal->child(i)->label())
                if (std::strlen(label) > text.size())
                    text = label;
        alertTexts.push_back(text);
        modal->hide();
    }
    Fl::repeat_timeout(0.02, dismissAlert);
}

int runChild(const char* dir)
{
    if (chdir(dir) != 0)
        return 3;
    std::fflush(stdout);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    alarm(240);   // a blocked alert or a hang ends the child instead of the test run

    if (!openDisplayPatiently())
        return 5;
    MainWindow mw;
    // The data of the damaged copy alone: not the repository's, which lies next to this test program.
    Fl_Double_Window* window = openTown(mw, "");
    TownViewWidget* view = mw.townView;
    // A smaller view (the controls keep their size) makes the 200 frames cheap on a software renderer.
    window->resize(0, 0, 931 - 560, 616 - 420);
    Fl::add_timeout(0.02, dismissAlert);
    window->show();
    Fl::remove_idle(TownViewWidget::idleTick, view);   // ticks are run below, one per frame
    // Wait for the window to be mapped: until then the toolkit draws nothing (a busy X server may take a while).
    for (const uint32_t start = msClock(); msClock() - start < 20000;) {
        Fl::wait(0.01);
        view->damage(FL_DAMAGE_CHILD);
        Fl::flush();
        if (view->shown() && !view->damage())
            break;
    }

    int frames = 0, glErrors = 0;
    std::string errorList;
    for (int i = 0; i < kFrames; ++i) {
        Fl::check();
        TownViewWidget::idleTick(view);
        Fl::flush();   // the toolkit's redraw: the view's draw, then the buffer swap
        if (!view->damage())
            ++frames;
        view->make_current();
        for (GLenum e; (e = glGetError()) != GL_NO_ERROR; ++glErrors)
            errorList += " " + std::to_string(e);
    }

    // One more frame into the back buffer, read back: how much of it is not sky?
    view->make_current();
    view->draw();
    glFinish();
    const int w = view->w(), h = view->h();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLfloat sky[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, sky);
    long notSky = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (std::abs(pixels[i] - sky[0] * 255) > 3 || std::abs(pixels[i + 1] - sky[1] * 255) > 3 ||
            std::abs(pixels[i + 2] - sky[2] * 255) > 3)
            ++notSky;

    std::fflush(stdout);
    std::string peakKb = "0";   // VmHWM: the peak resident memory of the run
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmHWM:") == 0)
            peakKb = std::to_string(std::atol(line.c_str() + 6));
    std::ofstream result("result.txt");
    result << "frames " << frames << "\nglErrors " << glErrors << errorList << "\nnotSkyPercent "
           << notSky * 100 / (static_cast<long>(w) * h) << "\npeakKb " << peakKb << "\n";
    for (const std::string& alert : alertTexts)
        result << "alert " << alert << "\n";
    result.close();
    std::_Exit(0);
}

// ---- parent side ----

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool hasLine(const std::vector<std::string>& all, const std::string& line)
{
    return std::find(all.begin(), all.end(), line) != all.end();
}

// A "Created texture <id> for <name>" line.
bool createdTexture(const std::vector<std::string>& all, const std::string& name)
{
    const std::string tail = " for " + name;
    for (const std::string& l : all)
        if (l.compare(0, 16, "Created texture ") == 0 && l.size() > tail.size() &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

bool hasLinePrefix(const std::vector<std::string>& all, const std::string& prefix)
{
    for (const std::string& l : all)
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// A damaged texture that still loads: a valid smaller image, or a cut-short file whose reader completes
// the picture (ours fills missing TGA pixels with 0, the toolkit's JPEG and BMP readers fill them too);
// the toolkit's PNG reader refuses a cut-short file.
bool textureStillLoads(const DamageCase& c)
{
    return c.damage == Damage::OtherSize || (c.damage == Damage::Truncated && extensionOf(c.file) != ".png");
}

// The alert texts each user of a shader pair shows when its program cannot be built.
std::vector<std::string> expectedAlerts(const DamageCase& c)
{
    const bool vertex = extensionOf(c.file) == ".vert";
    std::string error;
    // A FIFO or a looping symlink counts as no file at all.
    if (c.damage == Damage::Missing || c.damage == Damage::Empty || c.damage == Damage::Fifo ||
        c.damage == Damage::LoopingSymlink)
        error = vertex ? "Couldn't open vertex program file!" : "Couldn't open fragment program file!";
    else   // cut short, random, or the other stage's source: the damaged stage does not compile
        error = vertex ? "Could not compile vertex program" : "Could not compile fragment program";
    const std::string pair = c.file.substr(0, c.file.rfind('.'));
    if (pair == "TimeShifted")   // the view, the bunker's dish, the clown car
        return {"Can't travel in time: " + error, "Can't travel in time: " + error, "Can't travel in time: " + error};
    if (pair == "ProcBump")      // a store's sign, the terrain
        return {"Can't Load Bump Map :" + error, "Can't Load Bump Map :" + error};
    if (pair == "BillTrans")     // the gorilla adds the error text, the billboard tree does not
        return {"Can't Load Particle Shader:" + error, "Can't Load Particle Shader:"};
    return {"Can't Load Particle Shader:" + error};   // the particle fountains
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.file << " " << damageName(c.damage); }

// What one run of the town in a child process left behind.
struct TownRun {
    int status = 0;
    std::string out;
    std::vector<std::string> result;   // frames, GL errors, coverage, peak memory, then the alerts
    std::string context;               // the town's output, for failure messages
};

// Runs the town on a fresh copy of the data, damaged as c says (intact when c is null).
void runTown(const DamageCase* c, TownRun& run)
{
    // The data sits one level down, so that ".." (the case folder itself) holds nothing to fall back on.
    char pattern[] = "/tmp/damaged-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path top = pattern, dir = top / "run";
    const fs::path textures = fs::path(SOURCE_DIR) / "Textures/Textures", shaders = fs::path(SOURCE_DIR) / "Shaders";
    fs::create_directories(dir / "Textures");
    fs::copy(textures, dir / "Textures/Textures");
    fs::copy(shaders, dir / "Shaders");
    if (c)
        damageFile(*c, dir / (c->shader() ? "Shaders" : "Textures/Textures") / c->file, textures, shaders);
    if (::testing::Test::HasFatalFailure())
        return;

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv(kChildVariable, dir.c_str(), 1);
        execl("/proc/self/exe", "unit_tests", filter.c_str(), static_cast<char*>(nullptr));
        std::_Exit(4);
    }
    waitpid(pid, &run.status, 0);
    run.out = readFile(dir / "out.txt");
    run.result = lines(readFile(dir / "result.txt"));
    run.context = "output of the town:\n" + run.out.substr(0, 6000) + "\nstandard error:\n" +
                  readFile(dir / "err.txt").substr(0, 3000);
    fs::remove_all(top);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the town crashed or failed (status " << run.status << ")\n" << run.context;
    ASSERT_GE(run.result.size(), 4u) << run.context;
}

long peakKb(const TownRun& run) { return std::atol(run.result[3].substr(run.result[3].find(' ') + 1).c_str()); }

class DamagedData : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedData, TownStartsReportsAndKeepsDrawing)
{
    if (const char* dir = std::getenv(kChildVariable))
        std::_Exit(runChild(dir));
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display: run under xvfb-run";

    const DamageCase& c = GetParam();
    TownRun run;
    runTown(&c, run);
    if (HasFatalFailure())
        return;
    const std::string& out = run.out;
    const std::vector<std::string> outLines = lines(out);
    const std::vector<std::string>& result = run.result;
    const std::string& context = run.context;
    EXPECT_EQ(result[0], "frames " + std::to_string(kFrames)) << context;
    EXPECT_EQ(result[1], "glErrors 0") << context;
    // Ground and objects cover well over a third of the view; an empty frame would be all sky.
    EXPECT_GE(std::atoi(result[2].substr(result[2].find(' ') + 1).c_str()), 35) << result[2];

    if (c.damage == Damage::HugeTga) {
        // Refused from its header: the run's peak memory stays near that of a run on intact data.
        TownRun intact;
        runTown(nullptr, intact);
        if (HasFatalFailure())
            return;
        printf("peak resident memory: %ld kB with the huge TGA, %ld kB with intact data\n", peakKb(run),
               peakKb(intact));
        EXPECT_LE(peakKb(run) - peakKb(intact), 50 * 1024) << "kB more than a run on intact data";
    }

    std::vector<std::string> alerts;
    for (size_t i = 4; i < result.size(); ++i)
        if (result[i].compare(0, 6, "alert ") == 0)
            alerts.push_back(result[i].substr(6));

    const std::vector<std::string> pairs = {"ProcBump", "TimeShifted", "BillTrans", "TranspTexture"};
    auto pairLoaded = [&](const std::string& pair) {
        return hasLine(outLines, pair + ".vert and " + pair + ".frag loaded and linked successfully.");
    };
    if (!c.shader()) {
        const std::string failed = "!! Couldn't load texture `" + c.file + "'~";
        if (textureStillLoads(c)) {
            EXPECT_FALSE(hasLine(outLines, failed)) << context;
            EXPECT_TRUE(createdTexture(outLines, c.file)) << context;
            if (c.damage == Damage::OtherSize) {
                EXPECT_NE(out.find("for " + c.file + "\nBuild MipMap(3 5) returns 0 = no error (0)\n"),
                          std::string::npos) << context;
            }
        } else {
            EXPECT_TRUE(hasLine(outLines, failed)) << context;
            EXPECT_FALSE(createdTexture(outLines, c.file)) << "the damaged file made a texture\n" << context;
        }
        // Every other texture still loads, and every shader pair still builds, without an alert.
        for (const std::string& other : kTextures) {
            if (other != c.file) {
                EXPECT_TRUE(createdTexture(outLines, other)) << other << " missing\n" << context;
            }
        }
        for (const std::string& pair : pairs)
            EXPECT_TRUE(pairLoaded(pair)) << pair << "\n" << context;
        EXPECT_TRUE(alerts.empty()) << context;
        return;
    }

    std::vector<std::string> expected = expectedAlerts(c);
    std::sort(expected.begin(), expected.end());
    std::sort(alerts.begin(), alerts.end());
    EXPECT_EQ(alerts, expected) << context;
    const std::string damagedPair = c.file.substr(0, c.file.rfind('.'));
    // A compile failure prints the log and lists the source numbered from 00; a missing or empty file
    // prints nothing of the loader's.
    const bool compileFailed =
        c.damage == Damage::Truncated || c.damage == Damage::Random || c.damage == Damage::OtherFormat;
    EXPECT_EQ(hasLine(outLines, "Shader Compilation Log:"), compileFailed) << context;
    EXPECT_EQ(hasLinePrefix(outLines, "00: "), compileFailed) << context;
    // The damaged pair never builds; the other pairs and every texture are untouched.
    for (const std::string& pair : pairs)
        EXPECT_EQ(pairLoaded(pair), pair != damagedPair) << pair << "\n" << context;
    for (const std::string& texture : kTextures)
        EXPECT_TRUE(createdTexture(outLines, texture)) << texture << " missing\n" << context;
}

std::vector<DamageCase> allCases()
{
    std::vector<DamageCase> cases;
    for (const std::string& t : kTextures)
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Random, Damage::OtherFormat,
                         Damage::OtherSize})
            cases.push_back({t, d});
    for (const std::string& s : kShaders)
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Random, Damage::OtherFormat})
            cases.push_back({s, d});
    // Hostile files: a header that declares 17 GB of pixels, things that are not regular files.
    cases.push_back({"gorillaClean.tga", Damage::HugeTga});
    cases.push_back({"asphalt2.png", Damage::Fifo});
    cases.push_back({"ProcBump.vert", Damage::Fifo});
    cases.push_back({"ground.png", Damage::LoopingSymlink});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<DamageCase>& info)
{
    std::string name = info.param.file + "_" + damageName(info.param.damage);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedData, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
