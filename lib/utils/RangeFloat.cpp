#include "lib/utils/RangeFloat.h"

#include "engine/TypeRegistry.h"

namespace KestovaLib::Utils {

void RangeFloat::Describe(Engine::RecordInfo<RangeFloat>& r) {
    r.Field("Min", &RangeFloat::Min).Field("Max", &RangeFloat::Max);
}

}  // namespace KestovaLib::Utils
