#include "fragtally/core/Tally.h"

namespace fragtally {

std::string_view CutName(std::string_view name) { return name.substr(0, MaxNameLength); }

PlayerIndex& PlayerIndex::operator=(PlayerIndex&&) noexcept = default;
PlayerIndex::~PlayerIndex() = default;

} // namespace fragtally
