// Pieces every publication figure shares (draw/ only).
#ifndef ZELVANT_DRAW_FIGURE_PARTS_H_
#define ZELVANT_DRAW_FIGURE_PARTS_H_

#include <string>
#include <string_view>

namespace draw {

// The font-family list: fonts every system has, and East Asian ones for a
// figure whose language is not English.
std::string figureFonts(std::string_view language);
// The opening <svg> tag with its <title> and a white background.
std::string svgOpen(double width, double height, std::string_view language, std::string_view title,
                    std::string_view cls);
// <defs> with the arrow marker ID-arrow.
std::string arrowMarker(std::string_view id);

}  // namespace draw

#endif  // ZELVANT_DRAW_FIGURE_PARTS_H_
