#include "pictures/plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Markup made by appending, one piece at a time, into a buffer of fixed
// room; what goes past it is left off (no picture comes near it).
struct Buffer {
  char* data;
  size_t room;
  size_t size = 0;
  std::string_view view() const { return {data, size}; }
  Buffer& operator+=(char c) {
    if (size < room) data[size++] = c;
    return *this;
  }
};

// The drawing and the marks' words over it, for the picture being drawn.
char body_room[16384];
char marks_room[4096];
Buffer body_buffer{body_room, sizeof body_room};
Buffer marks_buffer{marks_room, sizeof marks_room};

[[gnu::noinline]] void put(Buffer& out, std::string_view text) {
  const size_t count = std::min(text.size(), out.room - out.size);
  if (count != 0) std::memcpy(out.data + out.size, text.data(), count);
  out.size += count;
}

// The decimal digits of `value`, at the end of `room` (12 bytes); returns
// where they start.
char* digits_of(int value, char* room) {
  char* at = room + 12;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value)
                                 : static_cast<unsigned>(value);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--at = '-';
  return at;
}

[[gnu::noinline]] void put_number(Buffer& out, int value) {
  char room[12];
  const char* start = digits_of(value, room);
  put(out, std::string_view(start, static_cast<size_t>(room + 12 - start)));
}

// `text` made safe as XML character data and attribute values.
[[gnu::noinline]] void put_escaped(Buffer& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        put(out, "&amp;");
        break;
      case '<':
        put(out, "&lt;");
        break;
      case '>':
        put(out, "&gt;");
        break;
      case '"':
        put(out, "&quot;");
        break;
      default:
        out += c;
    }
  }
}

// name="value" with a blank before it.
[[gnu::noinline]] void put_attribute(Buffer& out, const char* name, int value) {
  put(out, " ");
  put(out, name);
  put(out, "=\"");
  put_number(out, value);
  put(out, "\"");
}

[[gnu::noinline]] void put_text(Buffer& out, int x, int y, const char* anchor,
                                std::string_view text) {
  put(out, "<text");
  put_attribute(out, "x", x);
  put_attribute(out, "y", y);
  put(out, " text-anchor=\"");
  put(out, anchor);
  put(out, "\">");
  put_escaped(out, text);
  put(out, "</text>\n");
}

[[gnu::noinline]] void put_line(Buffer& out, int x1, int y1, int x2, int y2,
                                const char* extra) {
  put(out, "<line");
  put_attribute(out, "x1", x1);
  put_attribute(out, "y1", y1);
  put_attribute(out, "x2", x2);
  put_attribute(out, "y2", y2);
  put(out, extra);
  put(out, "/>\n");
}

// A position in the picture, kept within a little of it whatever the value
// (an infinity, a NaN), so that every coordinate is a small integer.
int pixel(double value) {
  if (!(value > -kWidth)) return -kWidth;
  if (value > 2 * kWidth) return 2 * kWidth;
  return static_cast<int>(std::floor(value + 0.5));
}

void put_opening(Buffer& out, int height, std::string_view title,
                 std::string_view values) {
  while (!values.empty() && values.back() == '\n') values.remove_suffix(1);
  put(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 480 ");
  put_number(out, height);
  put(out, "\" width=\"480\"");
  put_attribute(out, "height", height);
  put(out,
      " role=\"img\" font-family=\"sans-serif\" font-size=\"13\">\n<title>");
  put_escaped(out, title);
  put(out, "</title>\n<desc>");
  put_escaped(out, values);
  put(out, "</desc>\n<rect width=\"480\"");
  put_attribute(out, "height", height);
  put(out,
      " fill=\"#fff\"/>\n<text x=\"8\" y=\"22\" font-size=\"15\" "
      "font-weight=\"bold\">");
  put_escaped(out, title);
  put(out, "</text>\n");
}

}  // namespace

Words& Words::put(std::string_view words) {
  const size_t count = std::min(words.size(), sizeof text_ - size_);
  std::memcpy(text_ + size_, words.data(), count);
  size_ += count;
  return *this;
}

Words& Words::number(Real value) {
  char form[numbers::kMaxNumberForm];
  std::string_view text(form, numbers::format_number(value, form));
  // The sign's blank in front, the separating blank behind.
  if (text.front() == ' ') text.remove_prefix(1);
  text.remove_suffix(1);
  return put(text);
}

Words& Words::dollars(Real value) {
  if (std::isfinite(value)) put("$");
  return number(value);
}

Plot::Plot(std::string_view title, std::string_view x_name,
           std::string_view y_name, double x_min, double x_max, double y_min,
           double y_max)
    : title_(title),
      x_min_(x_min),
      x_max_(x_max),
      y_min_(y_min),
      y_max_(y_max) {
  body_buffer.size = 0;
  marks_buffer.size = 0;
  Buffer& body_ = body_buffer;
  put_line(body_, kLeft, kBottom, kRight, kBottom, " stroke=\"#111\"");
  put_line(body_, kLeft, kTop, kLeft, kBottom, " stroke=\"#111\"");
  put_text(body_, (kLeft + kRight) / 2, kHeight - 8, "middle", x_name);
  put(body_, "<g transform=\"rotate(-90)\">");
  put_text(body_, -(kTop + kBottom) / 2, 16, "middle", y_name);
  put(body_, "</g>\n");
}

int Plot::px(double x) const {
  return pixel(kLeft + (x - x_min_) / (x_max_ - x_min_) * (kRight - kLeft));
}

int Plot::py(double y) const {
  return pixel(kBottom - (y - y_min_) / (y_max_ - y_min_) * (kBottom - kTop));
}

void Plot::curve(double a, double b, double c, double from, double to, Pen pen,
                 std::string_view label) {
  Buffer& body_ = body_buffer;
  put(body_, "<polyline fill=\"none\" stroke=\"");
  put(body_, pen.colour);
  put(body_, "\" stroke-width=\"2.5\"");
  if (*pen.dash != '\0') {
    put(body_, " stroke-dasharray=\"");
    put(body_, pen.dash);
    put(body_, "\"");
  }
  put(body_, " points=\"");
  constexpr int kSteps = 40;
  int last = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const double x = from + (to - from) * i / kSteps;
    last = py(a + b * x + (c == 0 ? 0 : c / x));
    put_number(body_, px(x));
    body_ += ',';
    put_number(body_, last);
    body_ += i < kSteps ? ' ' : '"';
  }
  put(body_, "/>\n");
  // The name beside the line's end, moved down off the names already
  // placed.
  int y = last + 4;
  for (int i = 0; i < labels_; ++i) {
    if (y - label_y_[i] < kLabelGap && label_y_[i] - y < kLabelGap) {
      y = label_y_[i] + kLabelGap;
    }
  }
  if (labels_ < 4) label_y_[labels_++] = y;
  put(body_, "<g fill=\"");
  put(body_, pen.colour);
  put(body_, "\">");
  put_text(body_, kRight + 6, y, "start", label);
  put(body_, "</g>\n");
}

void Plot::mark(double x, double y, std::string_view x_label,
                std::string_view y_label) {
  const int at_x = px(x);
  const int at_y = py(y);
  constexpr const char* kDashed = " stroke=\"#555\" stroke-dasharray=\"4 4\"";
  put_line(body_buffer, at_x, at_y, at_x, kBottom, kDashed);
  put_line(body_buffer, kLeft, at_y, at_x, at_y, kDashed);
  dot(x, y);
  put_text(marks_buffer, at_x, kBottom + 18, "middle", x_label);
  put_text(marks_buffer, kLeft - 5, at_y + 4, "end", y_label);
}

void Plot::dot(double x, double y) {
  put(body_buffer, "<circle");
  put_attribute(body_buffer, "cx", px(x));
  put_attribute(body_buffer, "cy", py(y));
  put(body_buffer, " r=\"4.5\" fill=\"#111\"/>\n");
}

void Plot::above(double x, std::string_view text) {
  Buffer& marks_ = marks_buffer;
  put_text(marks_, px(x), kTop - 8, "middle", text);
}

void Plot::note(std::string_view text) {
  put_text(marks_buffer, (kLeft + kRight) / 2, kTop - 8, "middle", text);
}

// The whole picture, from its buffers, in a buffer of its own.
char picture_room[24576];

std::string_view Plot::svg(std::string_view values) const {
  Buffer out{picture_room, sizeof picture_room};
  put_opening(out, kHeight, title_, values);
  put(out, body_buffer.view());
  // The marks' words stand out from the lines under them by a white edge.
  put(out,
      "<g fill=\"#111\" stroke=\"#fff\" stroke-width=\"3\" "
      "paint-order=\"stroke\">\n");
  put(out, marks_buffer.view());
  put(out, "</g>\n</svg>\n");
  return out.view();
}

}  // namespace pictures
