// A picture of a worked problem as SVG, drawn as on a board: lines and
// curves over two axes, a few marked values, and a text alternative. A
// tutor's own picture (in its folder) says what to draw; this draws it,
// with no knowledge of any tutor.
//
// Every picture is one <svg> with role="img", a <title> (its name, also
// shown at its top), a <desc> that lists the values it marks, one
// "name: value" line each, and a <metadata> that holds the working, one
// step a line: the page and the checker's report turn the list into a table
// beside the picture and the working into a list of steps under it, as text
// a screen reader reads. Its root may carry data-* attributes, numbers
// that the page's what-if works from (whole numbers: the bits of a Real,
// so that nothing is lost on the way). The markup is put together in fixed
// buffers, with no string that grows, for the least code in a module of the
// web page.
#ifndef PICTURES_PLOT_H_
#define PICTURES_PLOT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "numbers/number.h"

namespace pictures {

using numbers::Real;

// A short text of words and numbers, the numbers as the screens write them
// (number_form() without its blanks). What goes past its room is left off.
class Words {
 public:
  Words() = default;
  explicit Words(std::string_view words) { put(words); }
  explicit Words(const char* words) { put(words); }
  Words& put(std::string_view words);
  Words& put(const char* words);  // a NUL-ended text, for the least code
  // `label`, a value's words as its tutor's table names it ("break-even
  // usage"), as a label begins: its first letter, an ASCII one, upper case.
  Words& label(std::string_view label);
  Words& number(Real value);
  // The same in a form short enough for a label: as number() up to seven
  // digits, beyond that in two figures times a power of ten ("4.5×10¹⁹").
  Words& short_number(Real value);
  // An amount of money: after a dollar sign, but for the words "undefined"
  // and "infinite", which stand alone; in the short form where `short_form`.
  Words& dollars(Real value, bool short_form = false);
  // A value of the working, not made whole: seven significant figures,
  // trailing zeros left off ("2.236068", "0.3"), and times a power of ten
  // below 0.0001 and from 10 000 000 on ("4.472136 × 10¹⁹"); "undefined"
  // and "infinite" as number() writes them; that power's form in brackets
  // where `bracketed` (a divisor, under a root), so that it reads as one
  // number.
  Words& decimal(double value, bool bracketed = false);
  // `pattern` with each '@' in it replaced by the next of `values` as
  // decimal() writes it, each '#' as number() does (the value taken as a
  // Real) and each '%' as dollars(), each '&' as decimal() does a divisor
  // (bracketed): a whole line of the working in one call, for the least
  // code.
  Words& fill(const char* pattern, const double* values);
  std::string_view view() const { return {text_, size_}; }

 private:
  Words& figures(double value, int count, bool plain, std::string_view times);

  char text_[320];
  size_t size_ = 0;
};

// How a line is drawn: its colour, and a dash pattern ("" for solid) so
// that the lines differ without colour too.
struct Pen {
  const char* colour;
  const char* dash;
};

// One picture at a time: a Plot draws into buffers of its own, which the
// next Plot starts afresh.
class Plot {
 public:
  // A picture named `title` (a text that outlives the Plot) over x in
  // [x_min, x_max] and y in [y_min, y_max], its axes named. As on a board,
  // the axes carry no scale: only the values marked on them (mark()).
  Plot(std::string_view title, std::string_view x_name, std::string_view y_name,
       double x_min, double x_max, double y_min, double y_max);

  // The curve y = a + b x + c / x for x in [from, to] (a line where c is
  // 0), drawn with `pen` and named by `label` at its right end.
  void curve(double a, double b, double c, double from, double to, Pen pen,
             std::string_view label);

  // A dot at (x, y), with dashed lines from it to both axes, `x_label`
  // under the x axis and `y_label` beside the y axis.
  void mark(double x, double y, std::string_view x_label,
            std::string_view y_label);

  // A dot at (x, y) alone.
  void dot(double x, double y);

  // `text` in the band above the drawing, centred on `x`; or, with no `x`,
  // on the drawing.
  void above(double x, std::string_view text);
  void note(std::string_view text);

  // One step of the working, a line of text, after those already given.
  void step(std::string_view text);

  // data-NAME="..." on the picture's root: the bits of each of `values`,
  // for the page's what-if. The drawing's frame goes with them, as
  // data-frame: its left, right, top and bottom in the picture and the
  // bits of x_min, x_max, y_min and y_max (as Reals).
  void data(const char* name, const Real* values, int count);

  // The whole picture, `values` its "name: value" lines, one each; it
  // stands until the next picture is drawn.
  std::string_view svg(std::string_view values) const;

 private:
  double x_at(double x) const;  // where a value stands in the picture
  double y_at(double y) const;
  int px(double x) const;  // the same to the pixel
  int py(double y) const;

  std::string_view title_;
  double x_min_, x_max_, y_min_, y_max_;
  int label_y_[4] = {};  // where the line labels stand so far
  int labels_ = 0;
};

}  // namespace pictures

#endif  // PICTURES_PLOT_H_
