/*
 * Maps a mode and a filter family to one concrete design type and builds it, either on the heap or
 * in storage the caller supplies. Both paths clamp their inputs and route through effectiveFamily.
 * They handle modes 3 and 8 apart and index matching 7×7 tables, with families as rows and the
 * remaining modes as columns, so both pick the same type for the same input. It also names filter
 * kinds and explicitly instantiates each design class.
 */
#include "DSP/Dsp/Designs.h"

#include <algorithm>
#include <new>

namespace Dsp
{
const char* kindWords (int kind) noexcept
{
    // Valid indices are 0 to 7; any other gives an empty string.
    static const char* const words[] = { "Low Pass", "High Pass", "Band Pass", "Band Stop",
                                         "Low Shelf", "High Shelf", "Band Shelf", "All Pass" };
    return kind >= 0 && kind < 8 ? words[kind] : "";
}

// Makes one explicit instantiation of FilterDesign per entry of the class list, so their code is
// compiled in this file.
#define QUORBEL_INSTANTIATE_DESIGN(Name, DesignType, Form) template class FilterDesign<DesignType, 1, Form>;
QUORBEL_DESIGN_CLASSES (QUORBEL_INSTANTIATE_DESIGN)
#undef QUORBEL_INSTANTIATE_DESIGN

int effectiveFamily (int mode, int family) noexcept
{
    mode = std::clamp (mode, 0, 8);
    family = std::clamp (family, 0, 6);
    // Modes 3 and 8 exist only as RBJ designs. Shelf modes 5 to 7 with a family after
    // familyChebyshevII fall back to RBJ, since the elliptic, Bessel and Legendre rows have no
    // shelf makers.
    if (mode == 3 || mode == 8)
        return familyRBJ;
    if (mode >= 5 && mode <= 7 && family > familyChebyshevII)
        return familyRBJ;
    return family;
}

namespace
{
    template <class T>
    std::unique_ptr<Filter> make() { return std::make_unique<T>(); }

    using namespace Designs;

    // Rows: family; columns: low pass, high pass, band pass, band stop, low shelf, high shelf, band shelf.
    using Maker = std::unique_ptr<Filter> (*)();
    // Columns follow columnOfMode rather than mode numbers; mode 4, band stop, is column 3.
    const Maker poleZeroMakers[7][7] = {
        { make<RbjLowPass>, make<RbjHighPass>, make<RbjBandPass1>, make<RbjBandStop>, make<RbjLowShelf>, make<RbjHighShelf>, make<RbjBandShelf> },
        { make<ButterworthLowPass>, make<ButterworthHighPass>, make<ButterworthBandPass>, make<ButterworthBandStop>,
          make<ButterworthLowShelf>, make<ButterworthHighShelf>, make<ButterworthBandShelf> },
        { make<ChebyshevILowPass>, make<ChebyshevIHighPass>, make<ChebyshevIBandPass>, make<ChebyshevIBandStop>,
          make<ChebyshevILowShelf>, make<ChebyshevIHighShelf>, make<ChebyshevIBandShelf> },
        { make<ChebyshevIILowPass>, make<ChebyshevIIHighPass>, make<ChebyshevIIBandPass>, make<ChebyshevIIBandStop>,
          make<ChebyshevIILowShelf>, make<ChebyshevIIHighShelf>, make<ChebyshevIIBandShelf> },
        { make<EllipticLowPass>, make<EllipticHighPass>, make<EllipticBandPass>, make<EllipticBandStop>, nullptr, nullptr, nullptr },
        { make<BesselLowPass>, make<BesselHighPass>, make<BesselBandPass>, make<BesselBandStop>, nullptr, nullptr, nullptr },
        { make<LegendreLowPass>, make<LegendreHighPass>, make<LegendreBandPass>, make<LegendreBandStop>, nullptr, nullptr, nullptr },
    };
}

std::unique_ptr<Filter> createDesign (int mode, int family)
{
    mode = std::clamp (mode, 0, 8);
    family = effectiveFamily (mode, family);
    // Modes 3 and 8 map to column -1, so they are built before the table lookup.
    if (mode == 3)
        return make<RbjBandPass2>();
    if (mode == 8)
        return make<RbjAllPass>();

    // Mode 4 maps to column 3 and modes 5 to 7 map to columns 4 to 6; mode 6, the high shelf, is
    // column 5.
    static const int columnOfMode[] = { 0, 1, 2, -1, 3, 4, 5, 6, -1 };
    return poleZeroMakers[family][columnOfMode[mode]]();
}

namespace
{
    template <class T>
    Filter* place (void* storage) noexcept
    {
        // Checks at compile time that T fits detail::maxDesignSize bytes at
        // detail::maxDesignAlign, and that building it cannot throw, as noexcept placeDesign
        // needs.
        static_assert (sizeof (T) <= detail::maxDesignSize && alignof (T) <= detail::maxDesignAlign);
        static_assert (std::is_nothrow_default_constructible_v<T>);
        // The object lives in the caller's storage, not on the heap: it must never be deleted, and
        // running its destructor is left to the caller.
        return new (storage) T();
    }

    using Placer = Filter* (*) (void*) noexcept;
    // This table has the same layout as poleZeroMakers, so placeDesign and createDesign choose the
    // same type for the same mode and family.
    const Placer poleZeroPlacers[7][7] = {
        { place<RbjLowPass>, place<RbjHighPass>, place<RbjBandPass1>, place<RbjBandStop>, place<RbjLowShelf>, place<RbjHighShelf>, place<RbjBandShelf> },
        { place<ButterworthLowPass>, place<ButterworthHighPass>, place<ButterworthBandPass>, place<ButterworthBandStop>,
          place<ButterworthLowShelf>, place<ButterworthHighShelf>, place<ButterworthBandShelf> },
        { place<ChebyshevILowPass>, place<ChebyshevIHighPass>, place<ChebyshevIBandPass>, place<ChebyshevIBandStop>,
          place<ChebyshevILowShelf>, place<ChebyshevIHighShelf>, place<ChebyshevIBandShelf> },
        { place<ChebyshevIILowPass>, place<ChebyshevIIHighPass>, place<ChebyshevIIBandPass>, place<ChebyshevIIBandStop>,
          place<ChebyshevIILowShelf>, place<ChebyshevIIHighShelf>, place<ChebyshevIIBandShelf> },
        { place<EllipticLowPass>, place<EllipticHighPass>, place<EllipticBandPass>, place<EllipticBandStop>, nullptr, nullptr, nullptr },
        { place<BesselLowPass>, place<BesselHighPass>, place<BesselBandPass>, place<BesselBandStop>, nullptr, nullptr, nullptr },
        { place<LegendreLowPass>, place<LegendreHighPass>, place<LegendreBandPass>, place<LegendreBandStop>, nullptr, nullptr, nullptr },
    };
}

Filter* placeDesign (void* storage, int mode, int family) noexcept
{
    mode = std::clamp (mode, 0, 8);
    family = effectiveFamily (mode, family);
    if (mode == 3)
        return place<RbjBandPass2> (storage);
    if (mode == 8)
        return place<RbjAllPass> (storage);

    static const int columnOfMode[] = { 0, 1, 2, -1, 3, 4, 5, 6, -1 };
    return poleZeroPlacers[family][columnOfMode[mode]] (storage);
}

} // namespace Dsp
