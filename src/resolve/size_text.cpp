#include "resolve/size_text.h"

#include <cmath>
#include <cstdio>

#include "web/gbk_text.h"

namespace {

// One decimal place, halves away from zero; the tiny bias keeps values such as 0.05 from falling short
// of the half through binary rounding.
double RoundToTenths(double value) {
  if (value == 0) return 0;
  double whole = 0;
  const double fraction = std::modf(std::fabs(value) * 10 + 1e-12, &whole);
  const double tenths = (fraction >= 0.5 ? whole + 1 : whole) / 10;
  return value < 0 ? -tenths : tenths;
}

}  // namespace

std::string SizeText(const std::string& value) {
  const double megabytes = static_cast<double>(ReadInteger(value)) / 1048576.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.13gMB", RoundToTenths(megabytes));
  return buffer;
}
