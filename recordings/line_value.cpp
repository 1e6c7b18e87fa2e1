/*
 * Builds the tagged values that lines are written from and looks members up in them. Each factory
 * sets the kind and at most the one field that goes with it; the other fields keep their defaults,
 * because equality compares them all whatever the kind.
 */
#include "recordings/line_value.hpp"

#include <cstring>

namespace ravenmoor {

LineValue LineValue::ofBoolean(bool value) {
  LineValue line;
  line.kind = Kind::boolean;
  line.boolean = value;
  return line;
}

LineValue LineValue::ofInteger(std::int64_t value) {
  LineValue line;
  line.kind = Kind::integer;
  line.integer = value;
  return line;
}

LineValue LineValue::ofDecimal(double value) {
  LineValue line;
  line.kind = Kind::decimal;
  line.decimal = value;
  return line;
}

LineValue LineValue::ofText(std::string value) {
  LineValue line;
  line.kind = Kind::text;
  line.text = std::move(value);
  return line;
}

LineValue LineValue::emptyList() {
  LineValue line;
  line.kind = Kind::list;
  return line;
}

LineValue LineValue::emptyObject() {
  LineValue line;
  line.kind = Kind::object;
  return line;
}

// For chaining onto a factory's temporary: the value is moved into the result, its contents not
// copied.
LineValue LineValue::named(std::string name) && {
  key = std::move(name);
  return std::move(*this);
}

// The pointer goes into inside, so it dangles once that vector reallocates or dies.
const LineValue* LineValue::member(std::string_view name) const {
  for (const LineValue& each : inside) {
    if (each.key == name) return &each;
  }
  return nullptr;
}

// A NaN equals one with the same bits. Nested values come back through this operator.
bool operator==(const LineValue& left, const LineValue& right) {
  return left.kind == right.kind && left.boolean == right.boolean &&
         left.integer == right.integer && left.unsignedInteger == right.unsignedInteger &&
         std::memcmp(&left.decimal, &right.decimal, sizeof left.decimal) == 0 &&
         left.text == right.text && left.key == right.key && left.inside == right.inside;
}

}  // namespace ravenmoor
