#include "HermiteCubicCurve.h"

// The two instances the product uses: the engine's curves in double, the editor's in float.
template class HermiteCubicCurve<double>;
template class HermiteCubicCurve<float>;
