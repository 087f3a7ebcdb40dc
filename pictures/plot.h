// A picture of a worked problem as SVG, drawn as on a board: lines and
// curves over two axes, a few marked values, and a text alternative. A
// tutor's own picture (in its folder) says what to draw; this draws it,
// with no knowledge of any tutor.
//
// Every picture is one <svg> with role="img", a <title> (its name, also
// shown at its top) and a <desc> that lists the values it marks, one
// "name: value" line each: the page and the checker's report turn that list
// into a table beside the picture, and a screen reader reads it as the
// picture's description. Only integers are written into the markup, and
// numbers as the screens write them, so a picture needs no floating-point
// formatting.
#ifndef PICTURES_PLOT_H_
#define PICTURES_PLOT_H_

#include <string>
#include <string_view>

#include "numbers/number.h"

namespace pictures {

// A value as the screens show it: number_form() without its blanks.
std::string shown(numbers::Real value);

// An amount of money as the screens show it, after a dollar sign, but for
// the words "undefined" and "infinite", which stand alone.
std::string dollars(numbers::Real value);

// How a line is drawn: its colour, and a dash pattern ("" for solid) so
// that the lines differ without colour too.
struct Pen {
  const char* colour;
  const char* dash;
};

class Plot {
 public:
  // A picture named `title` over x in [x_min, x_max] and y in [y_min,
  // y_max] (each range not empty), its axes named and marked with round
  // values.
  Plot(std::string_view title, std::string_view x_name, std::string_view y_name,
       double x_min, double x_max, double y_min, double y_max);

  // The curve y = f(x) for x in [from, to], drawn with `pen` and named by
  // `label` at its right end. `f` is any callable taking and giving double.
  template <typename F>
  void curve(F f, double from, double to, Pen pen, std::string_view label) {
    start_line(pen);
    constexpr int kSteps = 40;
    for (int i = 0; i <= kSteps; ++i) {
      const double x = from + (to - from) * i / kSteps;
      add_point(x, f(x));
    }
    end_line(pen, label);
  }

  // A dashed upright line at `x` over the whole height, named by `label`
  // just above the x axis, to its right.
  void guide(double x, std::string_view label);

  // A dot at (x, y), with `label` (none if empty) centred above it.
  void dot(double x, double y, std::string_view label);

  // `text` in the band above the drawing, centred on `x`.
  void above(double x, std::string_view text);

  // A line of `text` in the band above the drawing, centred on it.
  void note(std::string_view text);

  // The whole picture; `values` are its "name: value" lines, one each.
  std::string svg(std::string_view values) const;

 private:
  void start_line(Pen pen);
  void add_point(double x, double y);
  void end_line(Pen pen, std::string_view label);
  int px(double x) const;
  int py(double y) const;

  std::string title_;
  double x_min_, x_max_, y_min_, y_max_;
  std::string body_;     // the axes and the lines
  std::string marks_;    // the marks' words, drawn over the lines
  int last_y_ = 0;       // the current line's last point
  int label_y_[4] = {};  // where the line labels stand so far
  int labels_ = 0;
};

// A picture of `title` that draws nothing but says why, in `lines` (one
// line of text each, separated by '\n'), with its values as for Plot::svg.
std::string notice(std::string_view title, std::string_view lines,
                   std::string_view values);

}  // namespace pictures

#endif  // PICTURES_PLOT_H_
