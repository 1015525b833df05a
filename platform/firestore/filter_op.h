#pragma once

namespace palvo {

// The database's filter operators: Query::where(fieldPath, FilterOp::GreaterThan, 5). Ranges match only
// values of the operand's type; `In` takes an array of 1 to 30 values; `ArrayContains` matches arrays
// holding the value.
enum class FilterOp { Equal, LessThan, LessThanOrEqual, GreaterThan, GreaterThanOrEqual, In, ArrayContains };

}  // namespace palvo
