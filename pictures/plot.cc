#include "pictures/plot.h"

#include <cmath>
#include <cstdlib>

namespace pictures {
namespace {

// The picture's size and its drawing's place in it: room at the left for
// the y axis's values and name, at the right for the lines' names.
constexpr int kWidth = 480;
constexpr int kHeight = 300;
constexpr int kLeft = 76;
constexpr int kRight = 396;
constexpr int kTop = 50;
constexpr int kBottom = 252;
constexpr int kLabelGap = 15;  // between two lines' names, one above another

std::string number(long long value) { return std::to_string(value); }

// `text` made safe as XML character data and attribute values.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string text_at(int x, int y, const char* anchor, std::string_view text) {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) +
         "\" text-anchor=\"" + anchor + "\">" + escaped(text) + "</text>";
}

std::string line_at(int x1, int y1, int x2, int y2, const char* extra) {
  return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" +
         number(x2) + "\" y2=\"" + number(y2) + "\" " + extra + "/>";
}

// A round value, `mantissa` x 10^`exponent`, in at most a few characters:
// plainly from 0.000001 to 999999, otherwise as 1.5e9.
std::string round_value(long long mantissa, int exponent) {
  if (mantissa == 0) return "0";
  std::string sign = mantissa < 0 ? "-" : "";
  mantissa = std::llabs(mantissa);
  while (mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  std::string digits = number(mantissa);
  const int count = static_cast<int>(digits.size());
  if (exponent >= 0 && count + exponent <= 6) {
    return sign + digits + std::string(static_cast<size_t>(exponent), '0');
  }
  if (exponent < 0 && exponent >= -6) {
    if (-exponent >= count) {
      return sign + "0." +
             std::string(static_cast<size_t>(-exponent - count), '0') + digits;
    }
    digits.insert(static_cast<size_t>(count + exponent), ".");
    return sign + digits;
  }
  std::string out = sign + digits.substr(0, 1);
  if (count > 1) out += "." + digits.substr(1);
  return out + "e" + number(exponent + count - 1);
}

// Calls place(value, text) for each round value in [low, high], about five
// of them, at steps of 1, 2 or 5 times a power of ten.
template <typename Place>
void round_values(double low, double high, Place place) {
  if (!(high > low) || !std::isfinite(high - low)) return;
  const double raw = (high - low) / 5;
  int exponent = static_cast<int>(std::floor(std::log10(raw)));
  const double fraction = raw / std::pow(10.0, exponent);
  int step = fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10;
  if (step == 10) {
    step = 1;
    ++exponent;
  }
  const double size = step * std::pow(10.0, exponent);
  const auto first = static_cast<long long>(std::ceil(low / size - 1e-9));
  const auto last = static_cast<long long>(std::floor(high / size + 1e-9));
  for (long long n = first; n <= last; ++n) {
    place(static_cast<double>(n) * size, round_value(n * step, exponent));
  }
}

// A position in the picture, kept within a little of it whatever the value
// (an infinity, a NaN), so that every coordinate is a small integer.
int pixel(double value) {
  if (!(value > -kWidth)) return -kWidth;
  if (value > 2 * kWidth) return 2 * kWidth;
  return static_cast<int>(std::lround(value));
}

std::string opening(int height, std::string_view title,
                    std::string_view values) {
  std::string_view list = values;
  while (!list.empty() && list.back() == '\n') list.remove_suffix(1);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
         number(kWidth) + " " + number(height) + "\" width=\"" +
         number(kWidth) + "\" height=\"" + number(height) +
         "\" role=\"img\" font-family=\"sans-serif\" font-size=\"13\">\n"
         "<title>" +
         escaped(title) + "</title>\n<desc>" + escaped(list) +
         "</desc>\n<rect width=\"" + number(kWidth) + "\" height=\"" +
         number(height) + "\" fill=\"#fff\"/>\n" +
         "<text x=\"8\" y=\"22\" font-size=\"15\" font-weight=\"bold\">" +
         escaped(title) + "</text>\n";
}

// Labels stand out from the lines under them by a white edge.
constexpr const char* kLabels =
    "<g fill=\"#111\" stroke=\"#fff\" stroke-width=\"3\" "
    "stroke-linejoin=\"round\" paint-order=\"stroke\">\n";

}  // namespace

std::string shown(numbers::Real value) {
  std::string form = numbers::number_form(value);
  // The sign's blank in front, the separating blank behind.
  if (!form.empty() && form.front() == ' ') form.erase(0, 1);
  if (!form.empty() && form.back() == ' ') form.pop_back();
  return form;
}

std::string dollars(numbers::Real value) {
  return std::isfinite(value) ? "$" + shown(value) : shown(value);
}

Plot::Plot(std::string_view title, std::string_view x_name,
           std::string_view y_name, double x_min, double x_max, double y_min,
           double y_max)
    : title_(title),
      x_min_(x_min),
      x_max_(x_max),
      y_min_(y_min),
      y_max_(y_max) {
  // The round values: a faint grid across, marks along the x axis.
  body_ += "<g stroke=\"#ddd\">\n";
  std::string marks;
  round_values(y_min, y_max, [&](double y, const std::string& text) {
    body_ += line_at(kLeft, py(y), kRight, py(y), "") + "\n";
    marks += text_at(kLeft - 6, py(y) + 4, "end", text) + "\n";
  });
  round_values(x_min, x_max, [&](double x, const std::string& text) {
    body_ +=
        line_at(px(x), kBottom, px(x), kBottom + 5, "stroke=\"#111\"") + "\n";
    marks += text_at(px(x), kBottom + 19, "middle", text) + "\n";
  });
  body_ += "</g>\n" + marks;
  body_ += line_at(kLeft, kBottom, kRight, kBottom, "stroke=\"#111\"") + "\n";
  body_ += line_at(kLeft, kTop, kLeft, kBottom, "stroke=\"#111\"") + "\n";
  body_ += text_at((kLeft + kRight) / 2, kHeight - 8, "middle", x_name) + "\n";
  body_ +=
      "<text transform=\"rotate(-90)\" x=\"" + number(-(kTop + kBottom) / 2) +
      "\" y=\"16\" text-anchor=\"middle\">" + escaped(y_name) + "</text>\n";
}

int Plot::px(double x) const {
  return pixel(kLeft + (x - x_min_) / (x_max_ - x_min_) * (kRight - kLeft));
}

int Plot::py(double y) const {
  return pixel(kBottom - (y - y_min_) / (y_max_ - y_min_) * (kBottom - kTop));
}

void Plot::start_line(Pen pen) {
  body_ += "<polyline fill=\"none\" stroke=\"";
  body_ += pen.colour;
  body_ += "\" stroke-width=\"2.5\" stroke-linecap=\"round\"";
  if (*pen.dash != '\0') {
    body_ += " stroke-dasharray=\"";
    body_ += pen.dash;
    body_ += "\"";
  }
  body_ += " points=\"";
}

void Plot::add_point(double x, double y) {
  last_y_ = py(y);
  body_ += number(px(x)) + "," + number(last_y_) + " ";
}

void Plot::end_line(Pen pen, std::string_view label) {
  body_.back() = '"';
  body_ += "/>\n";
  // The name beside the line's end, moved up or down off the names
  // already placed.
  int y = last_y_ + 4;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < labels_; ++i) {
      if (std::abs(y - label_y_[i]) < kLabelGap) {
        y = y >= label_y_[i] ? label_y_[i] + kLabelGap
                             : label_y_[i] - kLabelGap;
      }
    }
  }
  if (labels_ < 4) label_y_[labels_++] = y;
  body_ += "<text x=\"" + number(kRight + 6) + "\" y=\"" + number(y) +
           "\" fill=\"" + pen.colour + "\">" + escaped(label) + "</text>\n";
}

void Plot::guide(double x, std::string_view label) {
  body_ += line_at(px(x), kTop, px(x), kBottom,
                   "stroke=\"#555\" stroke-dasharray=\"4 4\"") +
           "\n";
  marks_ += text_at(px(x) + 5, kBottom - 7, "start", label) + "\n";
}

void Plot::dot(double x, double y, std::string_view label) {
  body_ += "<circle cx=\"" + number(px(x)) + "\" cy=\"" + number(py(y)) +
           "\" r=\"4.5\" fill=\"#111\"/>\n";
  if (!label.empty()) {
    marks_ += text_at(px(x), py(y) - 13, "middle", label) + "\n";
  }
}

void Plot::above(double x, std::string_view text) {
  marks_ += text_at(px(x), kTop - 8, "middle", text) + "\n";
}

void Plot::note(std::string_view text) {
  marks_ += text_at((kLeft + kRight) / 2, kTop - 8, "middle", text) + "\n";
}

std::string Plot::svg(std::string_view values) const {
  return opening(kHeight, title_, values) + body_ + kLabels + marks_ +
         "</g>\n</svg>\n";
}

std::string notice(std::string_view title, std::string_view lines,
                   std::string_view values) {
  std::string out;
  int y = 50;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    out += text_at(8, y, "start", lines.substr(0, end)) + "\n";
    y += 20;
    lines.remove_prefix(end == lines.npos ? lines.size() : end + 1);
  }
  return opening(y, title, values) + out + "</svg>\n";
}

}  // namespace pictures
