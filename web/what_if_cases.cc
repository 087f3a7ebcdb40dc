// The cases of the page's what-if test (web/test/pictures.test.mjs): random
// data of every size and sign, and what the tutors' own arithmetic makes of
// them, each Real as its bits (a signed whole number), so that the page's
// JavaScript can be shown to work to the same bit:
//
//   {"total": [[carrying, quantity, order cost, demand, total], ...],
//    "making": [[fixed, variable, usage, making], ...],
//    "buying": [[price, usage, buying], ...],
//    "whole": [[value, made whole], ...]}
//
//   what_if_cases FILE
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "buildbuy/break_even.h"
#include "numbers/number.h"
#include "qstar/inventory.h"

namespace {

using numbers::Real;

std::string bits(Real value) {
  int32_t out = 0;
  std::memcpy(&out, &value, sizeof out);
  return std::to_string(out);
}

std::string row(const std::vector<Real>& values) {
  std::string out = "[";
  for (const Real value : values) {
    out += (out.size() > 1 ? ", " : "") + bits(value);
  }
  return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: what_if_cases FILE\n");
    return 2;
  }
  std::mt19937 random(34);
  std::uniform_real_distribution<float> exponent(-40, 39);
  std::uniform_int_distribution<int> kind(0, 9);
  // Mostly everyday sizes, then any size a Real holds, a sign, a zero, and
  // now and then a half for the rounding.
  const auto draw = [&]() -> Real {
    const int pick = kind(random);
    if (pick == 0) return 0;
    if (pick == 1) return std::floor(std::pow(10.0f, exponent(random) / 8)) + 0.5f;
    const float size =
        std::pow(10.0f, pick < 6 ? exponent(random) / 8 : exponent(random));
    return pick == 9 ? -size : size;
  };
  std::string total, making, buying, whole;
  for (int i = 0; i < 2000; ++i) {
    const char* comma = i == 0 ? "" : ",\n  ";
    const Real h = draw(), q = draw(), s = draw(), d = draw();
    total += comma + row({h, q, s, d, qstar::total_inventory_cost(h, q, s, d)});
    const Real f = draw(), v = draw(), u = draw(), p = draw();
    making += comma + row({f, v, u, buildbuy::making_cost(f, v, u)});
    buying += comma + row({p, u, buildbuy::buying_cost(p, u)});
    const Real x = draw();
    whole += comma + row({x, numbers::whole_number(x)});
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << "{\"total\": [\n  " << total << "],\n\"making\": [\n  " << making
       << "],\n\"buying\": [\n  " << buying << "],\n\"whole\": [\n  " << whole
       << "]}\n";
  file.close();
  if (!file) {
    std::fprintf(stderr, "what_if_cases: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
