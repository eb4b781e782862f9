// Paints a small SVG drawing into square RGBA pixels: the subset our hand-drawn icon uses, and nothing
// more. Anything outside it is an error, never skipped, so the pixels cannot quietly differ from the SVG.
#pragma once
#include <string>
#include <vector>

// Supported: <svg> with a viewBox, <g>, <rect> (rx, ry), <ellipse>, <circle>, <line>, and <path> with
// M, L, H, V, A and Z (absolute and relative). Paint: fill and stroke as #rrggbb or none, fill-opacity,
// stroke-width, opacity; a group hands its paint and opacity to its children. Strokes are supported on
// lines, ellipses and circles (butt ends); filled shapes use the non-zero rule.
// Writes size x size pixels, 8-bit red, green, blue, alpha (not premultiplied), top row first.
// Returns false with a reason on anything it does not support.
bool paintSvg(const std::string& svgText, int size, std::vector<unsigned char>& rgba, std::string& error);
