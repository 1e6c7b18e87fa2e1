// Formatting numbers through a "#" picture, for the countdown and any other printFormatted call.
// Pure functions; runs on the game thread.
#include "console/number_picture.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "console/shortest_digits.hpp"

namespace ravenmoor {

namespace {

struct NumericField {
  std::size_t width;      // characters the field takes in the picture
  int placesBeforePoint;  // "#" before the point (or all of them without a point)
  bool hasPoint;
  int decimals;  // "#" after the point
};

// A magnitude rounded to a fixed number of decimals, kept as decimal digits so that rounding sees
// the same digits that the shortest printout of the float shows.
struct RoundedMagnitude {
  std::string integerDigits;  // no leading zeros; empty when the integer part is 0
  std::string decimals;       // exactly as many as asked for
};

// The field that starts at position, if one does. A "." belongs to the field only between two
// "#", and only the first one: "##." is a field of two places followed by a copied ".".
std::optional<NumericField> fieldAt(std::string_view picture, std::size_t position) {
  if (picture[position] != '#') {
    return std::nullopt;
  }
  NumericField field{0, 0, false, 0};
  std::size_t end = position;
  while (end < picture.size()) {
    if (picture[end] == '#') {
      ++(field.hasPoint ? field.decimals : field.placesBeforePoint);
    } else if (picture[end] == '.' && !field.hasPoint && end + 1 < picture.size() &&
               picture[end + 1] == '#') {
      field.hasPoint = true;
    } else {
      break;
    }
    ++end;
  }
  field.width = end - position;
  return field;
}

// Adds one in the last place of a string of decimal digits, growing it when the carry runs off
// the front ("999" becomes "1000").
void incrementDigits(std::string& digits) {
  for (auto place = digits.rbegin(); place != digits.rend(); ++place) {
    if (*place != '9') {
      ++*place;
      return;
    }
    *place = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Rounds |value| to the given decimals on its shortest decimal digits: 59.9996f is taken as
// 59.9996, not as the binary value just below it, so three decimals give 60.000.
RoundedMagnitude roundMagnitude(float value, int decimals) {
  const DecimalDigits shortest = shortestDigits(std::fabs(value));
  const std::string& digits = shortest.digits;
  const int exponent = shortest.exponent;

  const int digitsBeforePoint = exponent + 1;
  const int digitCount = static_cast<int>(digits.size());
  std::string integerPart;
  std::string fractionPart;
  if (digitsBeforePoint <= 0) {
    fractionPart = std::string(static_cast<std::size_t>(-digitsBeforePoint), '0') + digits;
  } else if (digitsBeforePoint >= digitCount) {
    integerPart =
        digits + std::string(static_cast<std::size_t>(digitsBeforePoint - digitCount), '0');
  } else {
    integerPart = digits.substr(0, static_cast<std::size_t>(digitsBeforePoint));
    fractionPart = digits.substr(static_cast<std::size_t>(digitsBeforePoint));
  }

  const auto kept = static_cast<std::size_t>(decimals);
  if (fractionPart.size() > kept) {
    const bool roundUp = fractionPart[kept] >= '5';
    fractionPart.resize(kept);
    if (roundUp) {
      std::string all = integerPart + fractionPart;
      incrementDigits(all);
      integerPart = all.substr(0, all.size() - kept);
      fractionPart = all.substr(all.size() - kept);
    }
  } else {
    fractionPart.resize(kept, '0');
  }

  const std::size_t firstNonZero = integerPart.find_first_not_of('0');
  integerPart.erase(0, firstNonZero == std::string::npos ? integerPart.size() : firstNonZero);
  return {integerPart, fractionPart};
}

std::string formatField(float value, const NumericField& field) {
  const bool negative = value < 0.0f;
  if (!std::isfinite(value)) {
    // Never passed by the game; shown like any number too wide for its field.
    return std::string("%") + (negative ? "-" : "") + (std::isnan(value) ? "nan" : "inf");
  }
  const RoundedMagnitude magnitude = roundMagnitude(value, field.decimals);
  const int integerDigitCount = static_cast<int>(magnitude.integerDigits.size());
  const int places = field.placesBeforePoint - (negative ? 1 : 0);  // the sign takes a place

  std::string text;
  if (integerDigitCount <= places) {
    const bool singleZero = integerDigitCount == 0 && places >= 1;
    text.append(static_cast<std::size_t>(places - integerDigitCount - (singleZero ? 1 : 0)), ' ');
    if (negative) {
      text += '-';
    }
    if (singleZero) {
      text += '0';
    }
  } else {
    // Too wide: shown whole behind "%", so the field grows instead of losing digits.
    text += '%';
    if (negative) {
      text += '-';
    }
  }
  text += magnitude.integerDigits;
  if (field.hasPoint) {
    text += '.';
    text += magnitude.decimals;
  }
  return text;
}

}  // namespace

std::string formatPicture(std::string_view picture, std::initializer_list<float> values) {
  std::string text;
  auto nextValue = values.begin();
  std::size_t position = 0;
  while (position < picture.size()) {
    const std::optional<NumericField> field = fieldAt(picture, position);
    if (!field) {
      text += picture[position];
      ++position;
      continue;
    }
    if (nextValue == values.end()) {
      break;  // the values are used up: the text ends before the next field
    }
    text += formatField(*nextValue, *field);
    ++nextValue;
    position += field->width;
  }
  return text;
}

}  // namespace ravenmoor
