#include "driverrecord.h"

#include <type_traits>

// Records travel by value through signals and QList; keep them cheap to copy and known to
// the meta-type system under their own name.
static_assert(QMetaTypeId2<DriverRecord>::Defined);
static_assert(std::is_nothrow_move_constructible_v<DriverRecord>);
static_assert(std::is_nothrow_move_assignable_v<DriverRecord>);
