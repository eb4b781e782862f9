// viewlines: the town's "view" list as its window lays it out at scale 1, one entry a line: the
// window y of the entry's middle, a space, its text. Scripts click an entry chosen by its text, so
// that an object added to the town moves no click. Needs a display (the font gives the line height).
#include <cstdio>
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/x.H>
#include "app/MainWindow.h"
#include "town/TownLayout.h"

namespace {

// A copy of a browser's lines and text style, to read the line heights only a subclass may ask for.
class LineHeights : public Fl_Browser {
public:
    explicit LineHeights(const Fl_Browser& shown) : Fl_Browser(shown.x(), shown.y(), shown.w(), shown.h())
    {
        box(shown.box());
        textfont(shown.textfont());
        textsize(shown.textsize());
        for (int line = 1; line <= shown.size(); ++line)
            add(shown.text(line));
    }
    int top() const
    {
        int x, y, w, h;
        bbox(x, y, w, h);
        return y;
    }
    int height(int line) const { return item_height(find_line(line)); }
};

} // namespace

int main()
{
    fl_open_display();
    buildTown();
    MainWindow town;
    town.makeWindow(1);
    const LineHeights lines(*town.viewList);
    int y = lines.top();
    for (int line = 1; line <= lines.size(); ++line) {
        const int h = lines.height(line);
        std::printf("%d %s\n", y + h / 2, lines.text(line));
        y += h;
    }
    return 0;
}
