// The eight built-in grey-level tables of LutTrans.
#pragma once
#include <array>
#include <cstdint>

namespace pixfold {

constexpr int kLutTableCount = 8;
using LutTable = std::array<uint8_t, 256>;

// Table `n` (0 to 7); built once, on first use.
const LutTable& lutTable(int n);

} // namespace pixfold
