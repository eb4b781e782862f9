// Paints the SVG subset of SvgPaint.h: a small XML reader, shapes turned into polygons, and coverage
// from 8 x 8 samples a pixel, composited in order as SVG paints them (fill, then stroke).
#include "tools/iconpaint/SvgPaint.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace {

const double pi = 3.14159265358979323846;
// Each pixel is tested at 8 x 8 = 64 points, so its coverage comes in steps of 1/64. The cost of
// painting grows with the square of this number.
const int samples = 8;   // per pixel side
// elementLayers passes over these names because readPaint has already dealt with them, and a <g>
// may carry no others. A name added here needs a branch in readPaint too, or it would be accepted
// without effect.
const std::set<std::string> paintNames = {"fill", "stroke", "stroke-width", "opacity", "fill-opacity", "stroke-opacity"};

struct Point { double x, y; };
using Ring = std::vector<Point>;   // closed: the last point joins the first

// Passed by copy from parent to child. Most fields are replaced by a child's own attribute, while
// opacity is multiplied into what was inherited.
struct Paint {
    bool fill = true;                 // SVG's default fill is black
    double fillRgb[3] = {0, 0, 0};
    bool stroke = false;
    double strokeRgb[3] = {0, 0, 0};
    double strokeWidth = 1, opacity = 1, fillOpacity = 1, strokeOpacity = 1;
};

// One painted layer: rings filled by the non-zero rule in one colour.
struct Layer {
    // The rings are counted together by inside(), so a ring running the opposite way to the one
    // around it cuts a hole.
    std::vector<Ring> rings;
    // Each channel runs from 0 to 1 and is not yet multiplied by alpha.
    double rgb[3];
    double alpha;
};

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    // Set for every start tag that doesn't close itself, shapes included, because paintSvg pushes
    // a paint for each of them and the matching end tag pops it.
    bool opens = false;    // <g> without a closing slash
    bool closes = false;   // </g>
};

// ---------------------------------------------------------------------------------------------
// Reading: elements one after another, comments and the XML declaration skipped.

bool nextElement(const std::string& text, size_t& at, Element& element, std::string& error)
{
    // A false return has two meanings: with error still empty the text has simply run out,
    // otherwise error holds the reason. paintSvg tells them apart after its loop. Text between
    // elements is passed over by the search for '<'.
    for (;;) {
        at = text.find('<', at);
        if (at == std::string::npos)
            return false;
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string::npos) { error = "unterminated comment"; return false; }
            // The position is left on the closing mark, which holds no '<', so the next search
            // goes on past it.
            continue;
        }
        if (text.compare(at, 2, "<?") == 0) {
            at = text.find("?>", at);
            if (at == std::string::npos) { error = "unterminated declaration"; return false; }
            continue;
        }
        break;
    }
    const size_t end = text.find('>', at);
    if (end == std::string::npos) { error = "unterminated element"; return false; }
    std::string inside = text.substr(at + 1, end - at - 1);
    at = end + 1;
    // The caller reuses one Element for the whole drawing, so without this reset the attributes of
    // the previous element would carry over into this one.
    element = Element();
    if (!inside.empty() && inside[0] == '/') {
        element.closes = true;
        inside.erase(0, 1);
    }
    // The trailing slash is taken off before the attributes are read, or it would be attached to
    // the name or taken for the start of another attribute.
    const bool empty = !inside.empty() && inside.back() == '/';
    if (empty)
        inside.pop_back();
    size_t i = 0;
    auto skipSpace = [&] { while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) ++i; };
    while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i])))
        element.name += inside[i++];
    for (skipSpace(); i < inside.size(); skipSpace()) {
        const size_t equals = inside.find('=', i);
        if (equals == std::string::npos || equals + 1 >= inside.size()) { error = "bad attribute in <" + element.name + ">"; return false; }
        std::string name = inside.substr(i, equals - i);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        i = equals + 1;
        skipSpace();
        // After the spaces i may equal inside.size(). Indexing a std::string there gives '\0',
        // which is no quote, so the case ends in the error below.
        const char quote = inside[i];
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // within it.
        const size_t close = (quote == '"' || quote == '\'') ? inside.find(quote, i + 1) : std::string::npos;
        if (close == std::string::npos) { error = "unquoted attribute " + name; return false; }
        element.attributes[name] = inside.substr(i + 1, close - i - 1);
        i = close + 1;
    }
    element.opens = !empty && !element.closes;
    return true;
}

// The whole text must be used up: "12" passes, but "12px" fails because strtod stops at the p. The
// value is written even on failure, so callers must look at the result first.
bool number(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != text.c_str() && *end == '\0';
}

// "#ff8000" is split into ff, 80 and 00, giving 1.0, 128/255 = 0.502 and 0. "none" only switches
// the paint off and leaves the colour as it was.
bool colour(const std::string& text, bool& on, double rgb[3])
{
    if (text == "none") { on = false; return true; }
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (int c = 0; c < 3; ++c) {
        char* end = nullptr;
        // Kept in a variable because end points into its characters, which must still exist when
        // *end is read.
        const std::string two = text.substr(1 + 2 * c, 2);
        const long v = std::strtol(two.c_str(), &end, 16);
        if (*end != '\0') return false;
        rgb[c] = v / 255.0;
    }
    on = true;
    return true;
}

// The paint attributes of an element on top of what its group gave; geometry attributes are left.
bool readPaint(const Element& element, Paint& paint, std::string& error)
{
    // The map yields names in alphabetical order, not in the order written. That does no harm,
    // since each attribute changes a field of its own.
    for (const auto& [name, value] : element.attributes) {
        bool ok = true;
        double v = 0;
        if (name == "fill") ok = colour(value, paint.fill, paint.fillRgb);
        else if (name == "stroke") ok = colour(value, paint.stroke, paint.strokeRgb);
        else if (name == "stroke-width") ok = number(value, paint.strokeWidth);
        else if (name == "opacity") { ok = number(value, v); paint.opacity *= v; }
        else if (name == "fill-opacity") ok = number(value, paint.fillOpacity);
        else if (name == "stroke-opacity") ok = number(value, paint.strokeOpacity);
        else continue;
        if (!ok) { error = "<" + element.name + "> " + name + "=\"" + value + "\" is not supported"; return false; }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Shapes as rings

void ellipseRing(Ring& ring, double cx, double cy, double rx, double ry, bool clockwise)
{
    // One point every 3.75 degrees. The chords stray from a circle by about 0.0005 of its radius.
    // The flag reverses the order of the points, which turns the ring's winding from +1 to -1 or
    // back.
    const int steps = 96;
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * pi * (clockwise ? steps - i : i) / steps;
        ring.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
}

// Appends the arc from the ring's last point to (x2, y2), as SVG's A command draws it.
void arcTo(Ring& ring, double rx, double ry, double angleDegrees, bool large, bool sweep, double x2, double y2)
{
    // A copy, not a reference: push_back may move the ring's storage while the start point is
    // still needed.
    const Point from = ring.back();
    rx = std::fabs(rx), ry = std::fabs(ry);
    // A zero radius makes a straight line. Equal end points must also leave here, since they would
    // make den zero below; the repeated point adds an edge without length, which inside() ignores.
    if (rx == 0 || ry == 0 || (from.x == x2 && from.y == y2)) {
        ring.push_back({x2, y2});
        return;
    }
    // The end points are moved to put their midpoint at the origin and turned so the ellipse's
    // axes lie along x and y. The centre is found in that frame and then turned and moved back.
    const double phi = angleDegrees * pi / 180, c = std::cos(phi), s = std::sin(phi);
    const double dx = (from.x - x2) / 2, dy = (from.y - y2) / 2;
    const double x1p = c * dx + s * dy, y1p = -s * dx + c * dy;
    // Above 1, the ellipse is too small to reach both ends, so both radii grow by the same factor.
    // With radii 1 and ends 4 apart lambda is 4, and the radii become 2.
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    if (lambda > 1)
        rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Rounding can bring num just under zero when the ellipse barely fits, hence the max before
    // the root. Two centres are possible, and the two flags together choose the sign that picks
    // one. From (8,0) to (10,2) with radii 2, large off and sweep on, coef is 1 and the centre
    // (8,2).
    const double coef = std::sqrt(std::max(0.0, num / den)) * (large == sweep ? -1 : 1);
    const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    const double cx = c * cxp - s * cyp + (from.x + x2) / 2, cy = s * cxp + c * cyp + (from.y + y2) / 2;
    // Signed angle from u to v, between -pi and pi, from their cross and dot products.
    auto angle = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double start = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // The angle found is the shorter way round, so a full turn is added or taken off when its sign
    // disagrees with sweep. Sweep means growing angles, which is clockwise on screen as y points
    // down.
    if (!sweep && delta > 0) delta -= 2 * pi;
    if (sweep && delta < 0) delta += 2 * pi;
    // At most pi/32 a step, so a quarter turn gets about 16 points, and a very short arc still
    // gets 4.
    const int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(delta) / (pi / 32))));
    for (int i = 1; i <= steps; ++i) {
        const double t = start + delta * i / steps;
        ring.push_back({cx + rx * std::cos(t) * c - ry * std::sin(t) * s, cy + rx * std::cos(t) * s + ry * std::sin(t) * c});
    }
    // Sets the exact end in place of the computed one, so rounding doesn't build up: pathRings
    // takes its current point from here.
    ring.back() = {x2, y2};
}

// Turns path data into one ring per M command. In the switch, continue means the command was
// complete, while break leads to the shared "short of numbers" error below it.
bool pathRings(const std::string& d, std::vector<Ring>& rings, std::string& error)
{
    size_t i = 0;
    auto skip = [&] { while (i < d.size() && (std::isspace(static_cast<unsigned char>(d[i])) || d[i] == ',')) ++i; };
    // strtod stops at the first character that can't belong to the number, so "10-5" reads as 10
    // and then -5 without a separator.
    auto readNumber = [&](double& v) {
        skip();
        const char* start = d.c_str() + i;
        char* end = nullptr;
        v = std::strtod(start, &end);
        if (end == start) return false;
        i += end - start;
        return true;
    };
    // Takes a single character, because flags may be written without spaces: in "0110" the flags
    // are 0 and 1 and the x that follows is 10. Read as a number, all four digits would be
    // swallowed.
    auto readFlag = [&](bool& f) {
        skip();
        if (i >= d.size() || (d[i] != '0' && d[i] != '1')) return false;
        f = d[i++] == '1';
        return true;
    };
    auto numberNext = [&] { skip(); return i < d.size() && (std::isdigit(static_cast<unsigned char>(d[i])) || d[i] == '-' || d[i] == '+' || d[i] == '.'); };
    Point current{0, 0}, start{0, 0};
    char command = 0;
    for (skip(); i < d.size(); skip()) {
        // A letter starts a new command, and a number repeats the last one, so "L 1 2 3 4" draws
        // two lines. Z takes no numbers and so can't be repeated this way.
        if (!numberNext())
            command = d[i++];
        else if (!command || command == 'Z' || command == 'z') {
            error = "path data \"" + d + "\" has a number without a command";
            return false;
        }
        // A lower-case command counts from the current point, an upper-case one from the origin,
        // so ox and oy are added to each coordinate read.
        const bool relative = std::islower(static_cast<unsigned char>(command));
        const double ox = relative ? current.x : 0, oy = relative ? current.y : 0;
        double x = 0, y = 0;
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
            if (!readNumber(x) || !readNumber(y)) break;
            current = start = {ox + x, oy + y};
            rings.push_back({current});
            command = relative ? 'l' : 'L';   // further pairs are lines
            continue;
        case 'L':
            if (!readNumber(x) || !readNumber(y)) break;
            current = {ox + x, oy + y};
            rings.back().push_back(current);
            continue;
        case 'H':
            if (!readNumber(x)) break;
            current.x = ox + x;
            rings.back().push_back(current);
            continue;
        case 'V':
            if (!readNumber(y)) break;
            current.y = oy + y;
            rings.back().push_back(current);
            continue;
        case 'A': {
            double rx, ry, turn;
            bool large, sweep;
            if (!readNumber(rx) || !readNumber(ry) || !readNumber(turn) || !readFlag(large) || !readFlag(sweep) ||
                !readNumber(x) || !readNumber(y))
                break;
            // Only the end point is relative; radii, angle and flags are used as read. All seven
            // values are read before the ring is touched.
            arcTo(rings.back(), rx, ry, turn, large, sweep, ox + x, oy + y);
            current = rings.back().back();
            continue;
        }
        case 'Z':
            // Rings join their last point to their first anyway, so no point is added. The move
            // matters to a relative command after it: "M10 10 h5 v5 z m2 0" starts its second ring
            // at (12,10).
            current = start;
            continue;
        default:
            error = std::string("path command '") + command + "' is not supported";
            return false;
        }
        error = "path data \"" + d + "\" is short of numbers";
        return false;
    }
    if (rings.empty() || (rings.front().size() < 3)) {
        error = "path data \"" + d + "\" draws nothing";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The layers of one element, in SVG's painting order: fill, then stroke.

bool elementLayers(const Element& element, const Paint& paint, std::vector<Layer>& layers, std::string& error)
{
    // The geometry each element may carry. An attribute that is neither listed here nor a paint
    // name is an error; one left out counts as 0.
    static const std::map<std::string, std::set<std::string>> geometryNames = {
        {"rect", {"x", "y", "width", "height", "rx", "ry"}},
        {"ellipse", {"cx", "cy", "rx", "ry"}},
        {"circle", {"cx", "cy", "r"}},
        {"line", {"x1", "y1", "x2", "y2"}},
        {"path", {"d"}},
    };
    const auto known = geometryNames.find(element.name);
    if (known == geometryNames.end()) {
        error = "<" + element.name + "> is not supported";
        return false;
    }
    std::map<std::string, double> g;
    for (const auto& [name, value] : element.attributes) {
        if (paintNames.count(name) || name == "d")
            continue;
        if (!known->second.count(name) || !number(value, g[name])) {
            error = "<" + element.name + "> " + name + "=\"" + value + "\" is not supported";
            return false;
        }
    }
    // Looks before indexing, so that asking for a missing name doesn't add it to g. The rect code
    // depends on that when it tests whether rx or ry was given.
    auto at = [&](const char* name) { return g.count(name) ? g[name] : 0.0; };

    std::vector<Ring> fillRings;
    if (element.name == "rect") {
        const double x = at("x"), y = at("y"), w = at("width"), h = at("height");
        // A radius left out copies the other, and with neither given both are 0 and arcTo makes
        // square corners. Each is then capped at half its side: rx="4" on a rect 6 wide and 10
        // high gives rx 3 and ry 4.
        double rx = g.count("rx") ? g["rx"] : at("ry"), ry = g.count("ry") ? g["ry"] : rx;
        rx = std::min(rx, w / 2), ry = std::min(ry, h / 2);
        // Runs from the top edge clockwise on screen, so each corner arc has sweep on. The last
        // arc ends on the first point again, which adds only an edge of no length.
        Ring ring{{x + rx, y}};
        ring.push_back({x + w - rx, y});
        arcTo(ring, rx, ry, 0, false, true, x + w, y + ry);
        ring.push_back({x + w, y + h - ry});
        arcTo(ring, rx, ry, 0, false, true, x + w - rx, y + h);
        ring.push_back({x + rx, y + h});
        arcTo(ring, rx, ry, 0, false, true, x, y + h - ry);
        ring.push_back({x, y + ry});
        arcTo(ring, rx, ry, 0, false, true, x + rx, y);
        fillRings.push_back(ring);
    } else if (element.name == "ellipse" || element.name == "circle") {
        fillRings.emplace_back();
        const double rx = element.name == "circle" ? at("r") : at("rx");
        const double ry = element.name == "circle" ? at("r") : at("ry");
        ellipseRing(fillRings.back(), at("cx"), at("cy"), rx, ry, false);
    } else if (element.name == "path") {
        const auto d = element.attributes.find("d");
        // pathRings gives its own reason when it fails, so an error that is still empty means d
        // was absent. This relies on paintSvg clearing error at the start.
        if (d == element.attributes.end() || !pathRings(d->second, fillRings, error)) {
            if (error.empty()) error = "<path> without d";
            return false;
        }
    }
    // A line has no inside, so it gets no fill layer even though fill is on by default.
    if (paint.fill && element.name != "line")
        layers.push_back({fillRings, {paint.fillRgb[0], paint.fillRgb[1], paint.fillRgb[2]},
                          paint.opacity * paint.fillOpacity});

    if (!paint.stroke || paint.strokeWidth <= 0)
        return true;
    const double half = paint.strokeWidth / 2;
    Layer stroke{{}, {paint.strokeRgb[0], paint.strokeRgb[1], paint.strokeRgb[2]}, paint.opacity * paint.strokeOpacity};
    if (element.name == "line") {
        const double x1 = at("x1"), y1 = at("y1"), x2 = at("x2"), y2 = at("y2");
        const double length = std::hypot(x2 - x1, y2 - y1);
        // A line without length has no direction to divide by, and with butt ends it covers
        // nothing.
        if (length == 0) return true;
        // The line's normal, scaled to half the width. From (0,0) to (10,0) with width 2 it is
        // (0,1), and the corners are (0,1), (10,1), (10,-1) and (0,-1).
        const double nx = -(y2 - y1) / length * half, ny = (x2 - x1) / length * half;
        stroke.rings.push_back({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}});
    } else if (element.name == "ellipse" || element.name == "circle") {
        const double rx = element.name == "circle" ? at("r") : at("rx");
        const double ry = element.name == "circle" ? at("r") : at("ry");
        // A band between two ellipses: exact for circles, within a hair of SVG's offset curve for the
        // thin strokes of an icon.
        stroke.rings.emplace_back();
        ellipseRing(stroke.rings.back(), at("cx"), at("cy"), rx + half, ry + half, false);
        // The inner ring runs the other way, so the two windings cancel to 0 in the hole. Radius
        // 10 with width 4 gives rings of 12 and 8. If half the width reaches a radius there is no
        // hole left, and the outer ring alone is filled.
        if (rx > half && ry > half) {
            stroke.rings.emplace_back();
            ellipseRing(stroke.rings.back(), at("cx"), at("cy"), rx - half, ry - half, true);
        }
    } else {
        // A stroke inherited from a group ends here as well, so a rect or path inside a stroked
        // group must say stroke="none".
        error = "a stroke on <" + element.name + "> is not supported";
        return false;
    }
    layers.push_back(stroke);
    return true;
}

// Non-zero winding number of the rings around p.
bool inside(const std::vector<Ring>& rings, double px, double py)
{
    // Counts the edges that cross a ray from the point towards larger x: +1 where y grows along
    // the edge, -1 where it falls. The sign of side tells whether the edge lies on the ray's side
    // of the point.
    int winding = 0;
    for (const Ring& ring : rings) {
        for (size_t i = 0, n = ring.size(); i < n; ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % n];
            const double side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
            // One end is compared with <= and the other with >, so a corner shared by two edges
            // isn't counted twice, and a level edge never counts.
            if (a.y <= py && b.y > py && side > 0) ++winding;
            else if (a.y > py && b.y <= py && side < 0) --winding;
        }
    }
    return winding != 0;
}

}  // namespace

// Reads all elements into layers first and paints only when the whole text was accepted. rgba is
// written at the very end, so a false return leaves it as the caller passed it.
bool paintSvg(const std::string& svgText, int size, std::vector<unsigned char>& rgba, std::string& error)
{
    error.clear();
    std::vector<Layer> layers;
    std::vector<Paint> groups;   // the paint each open <svg> or <g> hands down
    double viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    size_t at = 0;
    Element element;
    while (nextElement(svgText, at, element, error)) {
        if (element.closes) {
            if (groups.empty()) { error = "</" + element.name + "> closes nothing"; return false; }
            groups.pop_back();
            continue;
        }
        // A copy, so an element's own attributes reach its children but not its siblings.
        Paint paint = groups.empty() ? Paint() : groups.back();
        if (!readPaint(element, paint, error))
            return false;
        if (element.name == "svg") {
            // width and height are accepted but not used: the scale comes from the viewBox and
            // size alone.
            static const std::set<std::string> allowed = {"xmlns", "width", "height", "viewBox", "version"};
            for (const auto& attribute : element.attributes)
                if (!allowed.count(attribute.first)) { error = "<svg> " + attribute.first + " is not supported"; return false; }
            const auto box = element.attributes.find("viewBox");
            char* end = nullptr;
            if (box != element.attributes.end()) {
                // Each strtod starts where the last one stopped, so the four numbers must be
                // parted by white space. With "0,0,24,24" the comma stops it, the width stays 0
                // and the check below refuses the drawing, as it does when no viewBox was given.
                const char* p = box->second.c_str();
                viewX = std::strtod(p, &end), p = end;
                viewY = std::strtod(p, &end), p = end;
                viewW = std::strtod(p, &end), p = end;
                viewH = std::strtod(p, &end);
            }
            // It has to be square because one unitsPerPixel serves both directions.
            if (viewW <= 0 || viewW != viewH) { error = "<svg> needs a square viewBox"; return false; }
        } else if (element.name == "g") {
            for (const auto& attribute : element.attributes)
                if (!paintNames.count(attribute.first)) { error = "<g> " + attribute.first + " is not supported"; return false; }
            // A group's opacity is applied to each child alone: the same as SVG's group opacity while
            // the children do not overlap, as in our icon.
        } else if (groups.empty()) {
            error = "<" + element.name + "> outside <svg>";
            return false;
        } else if (!elementLayers(element, paint, layers, error)) {
            return false;
        }
        // Done after the element itself is handled, so that the paint on top of the stack is the
        // parent's while the element is read.
        if (element.opens)
            groups.push_back(paint);
    }
    if (!error.empty())
        return false;
    if (viewW <= 0) { error = "no <svg> element"; return false; }

    // Premultiplied colour and alpha per pixel, layers painted over each other in order.
    std::vector<double> pixels(static_cast<size_t>(size) * size * 4, 0.0);
    // A viewBox 48 wide painted at size 16 gives 3 units a pixel, with samples 0.375 units apart.
    const double unitsPerPixel = viewW / size;
    for (const Layer& layer : layers) {
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const Ring& ring : layer.rings)
            for (const Point& p : ring)
                minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
        // Only pixels within the layer's bounds are tested, cut to the picture so that a shape
        // reaching past the viewBox can't index outside pixels. Rounding outwards may take in a
        // pixel with no coverage, which the blend leaves unchanged.
        const int x0 = std::max(0, static_cast<int>(std::floor((minX - viewX) / unitsPerPixel)));
        const int y0 = std::max(0, static_cast<int>(std::floor((minY - viewY) / unitsPerPixel)));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil((maxX - viewX) / unitsPerPixel)));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil((maxY - viewY) / unitsPerPixel)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                int covered = 0;
                // Samples sit in the middle of their cells, at 1/16, 3/16 up to 15/16 of the
                // pixel.
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                        covered += inside(layer.rings, viewX + (x + (sx + 0.5) / samples) * unitsPerPixel,
                                          viewY + (y + (sy + 0.5) / samples) * unitsPerPixel);
                // Half-transparent paint over 32 of the 64 samples gives 0.5 * 32 / 64 = 0.25.
                const double a = layer.alpha * covered / (samples * samples);
                double* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
                // The new colour goes over the old, which keeps 1 - a of itself. Blue at 0.25 over
                // solid red leaves red 0.75, blue 0.25 and alpha 1.
                for (int c = 0; c < 3; ++c)
                    p[c] = layer.rgb[c] * a + p[c] * (1 - a);
                p[3] = a + p[3] * (1 - a);
            }
        }
    }
    rgba.assign(pixels.size(), 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // The colour is divided by alpha again, since the result is not premultiplied. A pixel
        // half covered by red holds 0.5 and alpha 0.5, and becomes 255 with alpha 128. Alpha 0
        // must not be divided by, and the min keeps rounding from passing 255.
        const double a = pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = a > 0 ? static_cast<unsigned char>(std::lround(std::min(1.0, pixels[i + c] / a) * 255)) : 0;
        rgba[i + 3] = static_cast<unsigned char>(std::lround(a * 255));
    }
    return true;
}
