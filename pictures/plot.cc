#include "pictures/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pictures {

namespace {

// The picture's size and its drawing's place in it: room at the left for
// the y axis's values and name, at the right for the lines' names. Its
// words are 14 units high, so that on a phone 390 pixels wide, where the
// picture is drawn some 370 pixels wide, they stand at least 12 pixels.
constexpr int kWidth = 420;
constexpr int kHeight = 300;
constexpr int kLeft = 112;
constexpr int kRight = 344;
constexpr int kTop = 50;
constexpr int kBottom = 252;
constexpr int kLabelGap = 16;  // between two lines' names, one above another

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

// The same for a text that ends in a NUL: no string_view made at each call,
// which costs the module more than the measuring here.
[[gnu::noinline]] void put(Buffer& out, const char* text) {
  put(out, std::string_view(text, std::strlen(text)));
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

// A position to a tenth of a pixel ("12.3", "-4", "7.5"), so that a curve's
// points lie on it at the resolution of the picture and a line runs straight.
[[gnu::noinline]] void put_tenths(Buffer& out, double value) {
  double within = value > -kWidth ? value : -kWidth;  // NaN too
  if (within > 2 * kWidth) within = 2 * kWidth;
  const auto tenths = static_cast<int>(std::floor(within * 10 + 0.5));
  const int whole = tenths / 10;
  const int tenth = tenths % 10;
  if (tenths < 0 && whole == 0) out += '-';
  put_number(out, whole);
  if (tenth != 0) {
    out += '.';
    out += static_cast<char>('0' + (tenth < 0 ? -tenth : tenth));
  }
}

// The root's data-* attributes and the working, for the picture being drawn.
char data_room[512];
char working_room[4096];
Buffer data_buffer{data_room, sizeof data_room};
Buffer working_buffer{working_room, sizeof working_room};

void put_opening(Buffer& out, int height, std::string_view title,
                 std::string_view values) {
  while (!values.empty() && values.back() == '\n') values.remove_suffix(1);
  put(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 420 ");
  put_number(out, height);
  put(out, "\" width=\"420\"");
  put_attribute(out, "height", height);
  put(out, " role=\"img\" font-family=\"sans-serif\" font-size=\"14\"");
  put(out, data_buffer.view());
  put(out, ">\n<title>");
  put_escaped(out, title);
  put(out, "</title>\n<desc>");
  put_escaped(out, values);
  put(out, "</desc>\n");
  if (working_buffer.size != 0) {
    put(out, "<metadata>");
    put_escaped(out, working_buffer.view());
    put(out, "</metadata>\n");
  }
  put(out, "<rect width=\"420\"");
  put_attribute(out, "height", height);
  put(out,
      " fill=\"#fff\"/>\n<text x=\"8\" y=\"22\" font-size=\"15\" "
      "font-weight=\"bold\">");
  put_escaped(out, title);
  put(out, "</text>\n");
}

}  // namespace

Words& Words::put(const char* words) {
  return put(std::string_view(words, std::strlen(words)));
}

Words& Words::put(std::string_view words) {
  const size_t count = std::min(words.size(), sizeof text_ - size_);
  std::memcpy(text_ + size_, words.data(), count);
  size_ += count;
  return *this;
}

Words& Words::label(std::string_view label) {
  const size_t start = size_;
  put(label);
  if (size_ > start && text_[start] >= 'a' && text_[start] <= 'z') {
    text_[start] = static_cast<char>(text_[start] - 'a' + 'A');
  }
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

Words& Words::dollars(Real value, bool short_form) {
  if (std::isfinite(value)) put("$");
  return short_form ? short_number(value) : number(value);
}

Words& Words::short_number(Real value) {
  // From 10 000 000 on, where every Real is whole (a NaN is not).
  if (!(std::fabs(value) >= 1e7f) || std::isinf(value)) {
    return number(value);
  }
  return figures(value, 2, false, "\u00d7");
}

Words& Words::decimal(double value, bool bracketed) {
  if (!std::isfinite(value)) return number(static_cast<Real>(value));
  const double size = std::fabs(value);
  const bool plain = size == 0 || (size >= 1e-4 && size < 1e7);
  bracketed = bracketed && !plain;
  if (bracketed) put("(");
  figures(value, 7, plain, " \u00d7 ");
  return bracketed ? put(")") : *this;
}

Words& Words::fill(const char* pattern, const double* values) {
  for (const char* at = pattern; *at != '\0'; ++at) {
    switch (*at) {
      case '@':
      case '&':
        decimal(*values++, *at == '&');
        break;
      case '#':
        number(static_cast<Real>(*values++));
        break;
      case '%':
        dollars(static_cast<Real>(*values++));
        break;
      default:
        if (size_ < sizeof text_) text_[size_++] = *at;
    }
  }
  return *this;
}

// `value` (finite) in `count` significant figures: plainly, or as figures
// `times` a power of ten.
Words& Words::figures(double value, int count, bool plain,
                      std::string_view times) {
  // Into a room of its own, a character at a time: the least code.
  char out[48];
  int size = 0;
  if (value < 0) out[size++] = '-';
  // Brought into [1, 10) by tens, with no logarithm or power: those cost a
  // module more than all the rest of this. Each step errs by an ulp or so
  // of a double, far below the seventh figure.
  double scaled = std::fabs(value);
  int exponent = 0;
  if (scaled == 0) count = 1;
  while (scaled >= 10) {
    scaled /= 10;
    ++exponent;
  }
  while (scaled < 1 && scaled != 0) {
    scaled *= 10;
    --exponent;
  }
  long top = 1;
  for (int i = 1; i < count; ++i) {
    scaled *= 10;
    top *= 10;
  }
  auto whole = static_cast<long>(scaled + 0.5);
  if (whole >= top * 10) {  // 9.9999999 made 10.00000
    whole = top;
    ++exponent;
  }
  char digits[8];
  for (int i = count; i-- > 0; whole /= 10) {
    digits[i] = static_cast<char>('0' + whole % 10);
  }
  int used = count;
  while (used > 1 && digits[used - 1] == '0') --used;  // trailing zeros
  // The figures before the point; none, with zeros after it, for a plain
  // value below 1.
  const int before = !plain ? 1 : exponent < 0 ? 0 : exponent + 1;
  if (before == 0) out[size++] = '0';
  const int last = before == 0 ? used - exponent - 1 : used;
  for (int i = 0; i < before || i < last; ++i) {
    if (i == before) out[size++] = '.';
    const int figure = before == 0 ? i + exponent + 1 : i;
    out[size++] = figure >= 0 && figure < used ? digits[figure] : '0';
  }
  put(std::string_view(out, static_cast<size_t>(size)));
  if (plain) return *this;
  put(times).put("10");
  // The power's figures raised, as Unicode writes them: characters, not
  // pointers, which a program would relocate at each start.
  static constexpr char kRaised[10][4] = {
      "\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
      "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  if (exponent < 0) put("\u207b");
  char room[12];
  const int power = exponent < 0 ? -exponent : exponent;
  for (const char* at = digits_of(power, room); at != room + 12; ++at) {
    put(kRaised[*at - '0']);
  }
  return *this;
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
  data_buffer.size = 0;
  working_buffer.size = 0;
  Buffer& body_ = body_buffer;
  put_line(body_, kLeft, kBottom, kRight, kBottom, " stroke=\"#111\"");
  put_line(body_, kLeft, kTop, kLeft, kBottom, " stroke=\"#111\"");
  put_text(body_, (kLeft + kRight) / 2, kHeight - 8, "middle", x_name);
  put(body_, "<g transform=\"rotate(-90)\">");
  put_text(body_, -(kTop + kBottom) / 2, 16, "middle", y_name);
  put(body_, "</g>\n");
}

double Plot::x_at(double x) const {
  return kLeft + (x - x_min_) / (x_max_ - x_min_) * (kRight - kLeft);
}

double Plot::y_at(double y) const {
  return kBottom - (y - y_min_) / (y_max_ - y_min_) * (kBottom - kTop);
}

int Plot::px(double x) const { return pixel(x_at(x)); }

int Plot::py(double y) const { return pixel(y_at(y)); }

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
  // A line from end to end; a curve a point every two pixels or so.
  const int steps = c == 0 ? 1 : (kRight - kLeft) / 2;
  double last = 0;
  for (int i = 0; i <= steps; ++i) {
    const double x = from + (to - from) * i / steps;
    last = y_at(a + b * x + (c == 0 ? 0 : c / x));
    put_tenths(body_, x_at(x));
    body_ += ',';
    put_tenths(body_, last);
    body_ += i < steps ? ' ' : '"';
  }
  put(body_, "/>\n");
  // The name beside the line's end, within the drawing's height, moved off
  // the names already placed: below them, or above where there is no room.
  int y = pixel(last) + 5;
  if (y < kTop + 10) y = kTop + 10;
  if (y > kBottom + 5) y = kBottom + 5;
  for (int pass = 0; pass < labels_; ++pass) {
    for (int i = 0; i < labels_; ++i) {
      if (y - label_y_[i] < kLabelGap && label_y_[i] - y < kLabelGap) {
        y = label_y_[i] + kLabelGap <= kBottom + 5 ? label_y_[i] + kLabelGap
                                                   : label_y_[i] - kLabelGap;
      }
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
  put_text(marks_buffer, kWidth / 2, kTop - 8, "middle", text);
}

void Plot::step(std::string_view text) {
  if (working_buffer.size != 0) working_buffer += '\n';
  put(working_buffer, text);
}

namespace {

// The bits of each of `values`, a blank between, and the closing quote.
void put_bits(Buffer& out, const Real* values, int count) {
  for (int i = 0; i < count; ++i) {
    int32_t bits = 0;
    static_assert(sizeof bits == sizeof values[i]);
    std::memcpy(&bits, values + i, sizeof bits);
    put_number(out, bits);
    out += i + 1 < count ? ' ' : '"';
  }
}

}  // namespace

void Plot::data(const char* name, const Real* values, int count) {
  Buffer& out = data_buffer;
  if (out.size == 0) {
    static_assert(kLeft == 112 && kRight == 344 && kTop == 50 &&
                  kBottom == 252);
    put(out, " data-frame=\"112 344 50 252 ");
    const Real ends[] = {numbers::to_real(x_min_), numbers::to_real(x_max_),
                         numbers::to_real(y_min_), numbers::to_real(y_max_)};
    put_bits(out, ends, 4);
  }
  put(out, " data-");
  put(out, name);
  put(out, "=\"");
  put_bits(out, values, count);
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
