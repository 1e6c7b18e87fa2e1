// Formatting numbers through a picture such as " ###:##.###": "#" runs are numeric fields (with at
// most one "."), everything else is copied. A number too wide for its field is shown whole behind
// a "%".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ravenmoor {

// The text that the picture gives for the values, one value per field in order. Rounding works on
// the shortest decimal digits of each single-precision value, so 59.9996f with three decimals
// gives "60.000" and 0.05f gives "0.050".
std::string formatPicture(std::string_view picture, std::initializer_list<float> values);

}  // namespace ravenmoor
