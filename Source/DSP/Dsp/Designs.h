/*
 * Turns a parameter array into digital filter coefficients for six pole/zero families. A family
 * traits struct designs that family's analog prototype. PoleZeroDesign transforms the prototype's
 * poles and zeros into a digital layout chosen by filter kind, then loads the layout into a stage
 * cascade that processes samples with a state the caller supplies. Macros give each family
 * namespace its Design aliases, and one X-macro list names the 42 FilterDesign classes; that list
 * feeds the aliases, the extern template declarations and the storage size. createDesign and
 * placeDesign pick a design by mode and family, and DesignSlot keeps one in inline storage sized
 * for the largest listed class.
 */
#pragma once

// The pole/zero designs (Butterworth, Chebyshev I and II, Elliptic, Bessel, Legendre):
// analog prototype -> digital transform -> cascade of sections, and the 42 filter classes.

#include "DSP/Dsp/Filter.h"
#include "DSP/Dsp/Prototypes.h"
#include "DSP/Dsp/RBJ.h"

#include <memory>
#include <type_traits>

namespace Dsp
{
// Family codes, the same as the filter-design parameter values.
enum DesignFamily : int
{
    // RBJ has no traits struct or PoleZeroDesign here; its designs come from RBJ::Design in the
    // class list below.
    familyRBJ = 0,
    familyButterworth = 1,
    familyChebyshevI = 2,
    familyChebyshevII = 3,
    familyElliptic = 4,
    familyBessel = 5,
    familyLegendre = 6
};

// Design order from the parameter value: truncated toward zero, kept within 1 .. maxOrder.
inline int designOrder (double value, int maxOrder) noexcept
{
    // The negated test also sends NaN to 1. Examples with maxOrder 12: 4.9 gives 4, 0.5 gives 1
    // and 20 gives 12.
    if (! (value >= 1.0))
        return 1;
    if (value >= (double) maxOrder)
        return maxOrder;
    return (int) value;
}

//==============================================================================
// Family traits: name, the parameters after the frequency/width/gain ones, the prototypes.
struct ButterworthFamily
{
    static constexpr const char* name = "Butterworth";
    static constexpr int extraCount = 0;
    // Arrays cannot be empty, so families without extras hold one placeholder entry; with
    // extraCount 0, parameterInfoAt never reads it.
    static constexpr int extraIds[] = { 0 };
    using LowPassPrototype = Butterworth::AnalogLowPass;
    using LowShelfPrototype = Butterworth::AnalogLowShelf;

    // MaxOrder goes unused here but keeps the signature uniform, since PoleZeroDesign calls every
    // family as Family::template designLowPass<MaxOrder>.
    template <int MaxOrder>
    static bool designLowPass (LowPassPrototype& p, int n, const double*) noexcept { return p.designLowPassPrototype (n); }
    static bool designLowShelf (LowShelfPrototype& p, int n, double gainDb, const double*) noexcept
    {
        return p.designLowShelfPrototype (n, gainDb);
    }
};

struct ChebyshevIFamily
{
    static constexpr const char* name = "Chebyshev I";
    static constexpr int extraCount = 1;
    // The ripple arrives as x[0], the first array entry after the order, frequency, bandwidth and
    // gain slots.
    static constexpr int extraIds[] = { idRipple };
    using LowPassPrototype = ChebyshevI::AnalogLowPass;
    using LowShelfPrototype = ChebyshevI::AnalogLowShelf;

    template <int MaxOrder>
    static bool designLowPass (LowPassPrototype& p, int n, const double* x) noexcept { return p.designLowPassPrototype (n, x[0]); }
    static bool designLowShelf (LowShelfPrototype& p, int n, double gainDb, const double* x) noexcept
    {
        return p.designLowShelfPrototype (n, gainDb, x[0]);
    }
};

struct ChebyshevIIFamily
{
    static constexpr const char* name = "Chebyshev II";
    static constexpr int extraCount = 1;
    // x[0] here is the stop-band value, passed the same way to both the low-pass and the shelf
    // prototypes.
    static constexpr int extraIds[] = { idStopBand };
    using LowPassPrototype = ChebyshevII::AnalogLowPass;
    using LowShelfPrototype = ChebyshevII::AnalogLowShelf;

    template <int MaxOrder>
    static bool designLowPass (LowPassPrototype& p, int n, const double* x) noexcept { return p.designLowPassPrototype (n, x[0]); }
    static bool designLowShelf (LowShelfPrototype& p, int n, double gainDb, const double* x) noexcept
    {
        return p.designLowShelfPrototype (n, gainDb, x[0]);
    }
};

struct EllipticFamily
{
    static constexpr const char* name = "Elliptic";
    static constexpr int extraCount = 2;
    // x[0] is the ripple and x[1] the transition width, in this order. The family has no
    // designLowShelf, so only the four non-shelf kinds are instantiated for it below.
    static constexpr int extraIds[] = { idRipple, idTransitionWidth };
    using LowPassPrototype = Elliptic::AnalogLowPass;
    using LowShelfPrototype = Elliptic::AnalogLowPass; // no shelves

    template <int MaxOrder>
    static bool designLowPass (LowPassPrototype& p, int n, const double* x) noexcept
    {
        return p.designLowPassPrototype (n, x[0], x[1]);
    }
};

struct BesselFamily
{
    static constexpr const char* name = "Bessel";
    static constexpr int extraCount = 0;
    static constexpr int extraIds[] = { 0 };
    using LowPassPrototype = Bessel::AnalogLowPass;
    using LowShelfPrototype = Bessel::AnalogLowPass; // no shelves

    template <int MaxOrder>
    static bool designLowPass (LowPassPrototype& p, int n, const double*) noexcept
    {
        if (p.isCached (n))
            return p.isValid(); // the scratch space is only built when the order changes
        // The workspace is an automatic local sized by MaxOrder, so it exists only for this call.
        BesselWorkspace<MaxOrder> workspace;
        return p.designLowPassPrototype (n, workspace);
    }
};

struct LegendreFamily
{
    static constexpr const char* name = "Legendre";
    static constexpr int extraCount = 0;
    static constexpr int extraIds[] = { 0 };
    using LowPassPrototype = Legendre::AnalogLowPass;
    using LowShelfPrototype = Legendre::AnalogLowPass; // no shelves

    template <int MaxOrder>
    static bool designLowPass (LowPassPrototype& p, int n, const double*) noexcept
    {
        // This is the same caching as Bessel: an unchanged order returns the stored validity
        // without building a workspace.
        if (p.isCached (n))
            return p.isValid();
        LegendreWorkspace<MaxOrder> workspace;
        return p.designLowPassPrototype (n, workspace);
    }
};

//==============================================================================
template <class Family, int Kind, int MaxOrder>
class PoleZeroDesign
{
public:
    static constexpr bool isBand = Kind == kindBandPass || Kind == kindBandStop || Kind == kindBandShelf;
    static constexpr bool isShelf = Kind == kindLowShelf || Kind == kindHighShelf || Kind == kindBandShelf;
    // Band transforms double the pole count, so BandPass<5> holds 10 digital poles while
    // LowPass<12> holds 12.
    static constexpr int maxDigitalPoles = isBand ? 2 * MaxOrder : MaxOrder;
    // There is one stage per two poles, rounded up: 10 poles give 5 stages and 5 poles give 3.
    static constexpr int maxStages = (maxDigitalPoles + 1) / 2;
    // This rejects at compile time any MaxOrder the prototypes are not sized for.
    static_assert (MaxOrder >= 1 && MaxOrder <= maxAnalogOrder, "order beyond the prototypes");

    using Prototype = std::conditional_t<isShelf, typename Family::LowShelfPrototype, typename Family::LowPassPrototype>;
    // State is the per-channel cascade memory in the chosen form, sized to the same maxStages as
    // the coefficients.
    template <class Form> using State = CascadeState<Form, maxStages>;

    // Band pass and band stop report their own kinds (2 and 3), not the high pass's 1: a caller
    // choosing by kind would otherwise take a band for a high pass.
    static constexpr FilterKind kind = (FilterKind) Kind;
    static constexpr int parameterCount = 3 + (isBand ? 1 : 0) + (isShelf ? 1 : 0) + Family::extraCount;

    // For example, the Butterworth low pass yields "Butterworth Low Pass".
    static std::string displayName() { return std::string (Family::name) + " " + kindWords (Kind); }

    static ParamInfo parameterInfoAt (int index)
    {
        int slot = 1;
        if (index == slot++)
            return orderInfo (MaxOrder);
        if (index == slot++)
            return isBand ? centreFrequencyInfo() : cutoffFrequencyInfo();
        if (isBand && index == slot++)
            return standardParamInfo (idBandwidthHz);
        if (isShelf && index == slot++)
            return standardParamInfo (idGain);
        const int extra = index - slot;
        if (extra >= 0 && extra < Family::extraCount)
            return standardParamInfo (Family::extraIds[extra]);
        // throwInvalidParamInfo always throws, so control never reaches the end of this non-void
        // function.
        throwInvalidParamInfo();
    }

    void apply (const FilterParameters& p) noexcept
    {
        // Entry 0 is the sample rate. A zero, negative, NaN or infinite rate returns at once and
        // leaves the previous coefficients in place.
        const double fs = p[0];
        if (! (fs > 0.0) || ! std::isfinite (fs))
            return;

        const int n = designOrder (p[1], MaxOrder);
        int i = 2;
        // Frequencies become fractions of the sample rate: 1000 Hz at 48000 Hz gives about 0.0208.
        const double freq = p[(size_t) i++] / fs;
        double width = 0.0, gainDb = 0.0;
        if constexpr (isBand)
            width = p[(size_t) i++] / fs;
        if constexpr (isShelf)
            gainDb = p[(size_t) i++];
        // extras points just past the slots already read, so each family reads its extraCount
        // entries in extraIds order.
        const double* extras = p.data() + i;

        // width and gainDb stay 0 for kinds that do not use them, so this check passes for those.
        // Any non-finite value returns before the prototype is designed.
        if (! std::isfinite (freq) || ! std::isfinite (width) || ! std::isfinite (gainDb))
            return;

        bool usable;
        if constexpr (isShelf)
            usable = Family::designLowShelf (analog, n, gainDb, extras);
        else
            usable = Family::template designLowPass<MaxOrder> (analog, n, extras);
        // A failed prototype returns before digital and cascade are touched, so the filter keeps
        // its last working coefficients.
        if (! usable)
            return;

        const PoleZeroLayout& a = analog.layout();
        // The transform is chosen at compile time: shelves reuse the low-pass and high-pass maps,
        // the band shelf uses the band-pass map, and band stop takes the last branch.
        if constexpr (Kind == kindLowPass || Kind == kindLowShelf)
            mapToLowPass (freq, digital, a);
        else if constexpr (Kind == kindHighPass || Kind == kindHighShelf)
            mapToHighPass (freq, digital, a);
        else if constexpr (Kind == kindBandPass || Kind == kindBandShelf)
            mapToBandPass (freq, width, digital, a);
        else
            mapToBandStop (freq, width, digital, a);

        if constexpr (Kind == kindBandShelf)
        {
            // The band shelf's unit-gain point is pi when the centre lies below a quarter of the
            // sample rate and 0 otherwise. With freq 0.1, for instance, it normalises at pi.
            digital.normalW = freq < 0.25 ? pi : 0.0;
            digital.normalGain = 1.0;
        }

        // The stages are rebuilt only from a finished layout, after the map and any normalisation
        // changes.
        cascade.loadLayout (digital);
    }

    complex_t response (double f) const noexcept { return cascade.response (f); }
    // Returns a new vector on each call.
    std::vector<PoleZeroSet> poleZeroPairs() const { return digital.pairList(); }

    template <class StageState, class Sample>
    void process (int count, Sample* samples, CascadeState<StageState, maxStages>& state) const noexcept
    {
        cascade.process (count, samples, state);
    }

    const StageCascade& getCascade() const noexcept { return cascade; }
    const PoleZeroLayout& digitalLayout() const noexcept { return digital; }
    Prototype& prototype() noexcept { return analog; }

private:
    // Stage coefficients, replaced only when apply reaches its last step.
    StageCascadeStorage<maxStages> cascade;
    // The digital layout, rewritten by the map functions on each apply that gets past the
    // prototype design.
    PoleZeroLayoutStorage<maxDigitalPoles> digital;
    // The prototype is a member so its cached order and arguments persist across apply calls, and
    // unchanged settings skip the redesign.
    Prototype analog;
};

//==============================================================================
#define QUORBEL_POLE_ZERO_KINDS(Family)                                                      \
    namespace Design                                                                         \
    {                                                                                        \
        template <int N> using LowPass = PoleZeroDesign<Family, kindLowPass, N>;             \
        template <int N> using HighPass = PoleZeroDesign<Family, kindHighPass, N>;           \
        template <int N> using BandPass = PoleZeroDesign<Family, kindBandPass, N>;           \
        template <int N> using BandStop = PoleZeroDesign<Family, kindBandStop, N>;           \
    }
#define QUORBEL_SHELF_KINDS(Family)                                                          \
    namespace Design                                                                         \
    {                                                                                        \
        template <int N> using LowShelf = PoleZeroDesign<Family, kindLowShelf, N>;           \
        template <int N> using HighShelf = PoleZeroDesign<Family, kindHighShelf, N>;         \
        template <int N> using BandShelf = PoleZeroDesign<Family, kindBandShelf, N>;         \
    }

namespace Butterworth { QUORBEL_POLE_ZERO_KINDS (ButterworthFamily) QUORBEL_SHELF_KINDS (ButterworthFamily) }
namespace ChebyshevI  { QUORBEL_POLE_ZERO_KINDS (ChebyshevIFamily)  QUORBEL_SHELF_KINDS (ChebyshevIFamily) }
namespace ChebyshevII { QUORBEL_POLE_ZERO_KINDS (ChebyshevIIFamily) QUORBEL_SHELF_KINDS (ChebyshevIIFamily) }
namespace Elliptic    { QUORBEL_POLE_ZERO_KINDS (EllipticFamily) }
namespace Bessel      { QUORBEL_POLE_ZERO_KINDS (BesselFamily) }
namespace Legendre    { QUORBEL_POLE_ZERO_KINDS (LegendreFamily) }

#undef QUORBEL_POLE_ZERO_KINDS
#undef QUORBEL_SHELF_KINDS

//==============================================================================
// The 42 classes. DF = DirectFormII, TDF = TransposedDirectFormII.
using DF = DirectFormII;
using TDF = TransposedDirectFormII;

// Each entry gives a name, a design type and a state form. The list is expanded three times below,
// for the Designs aliases, the extern template declarations and the storage size, so a class added
// here is counted in DesignSlot's storage automatically.
#define QUORBEL_DESIGN_CLASSES(X)                                          \
    X (BesselLowPass,           Bessel::Design::LowPass<12>,        DF)    \
    X (BesselHighPass,          Bessel::Design::HighPass<12>,       DF)    \
    X (BesselBandPass,          Bessel::Design::BandPass<5>,        TDF)   \
    X (BesselBandStop,          Bessel::Design::BandStop<5>,        DF)    \
    X (ButterworthLowPass,      Butterworth::Design::LowPass<12>,   DF)    \
    X (ButterworthHighPass,     Butterworth::Design::HighPass<12>,  DF)    \
    X (ButterworthBandPass,     Butterworth::Design::BandPass<5>,   DF)    \
    X (ButterworthBandStop,     Butterworth::Design::BandStop<5>,   DF)    \
    X (ButterworthLowShelf,     Butterworth::Design::LowShelf<12>,  DF)    \
    X (ButterworthHighShelf,    Butterworth::Design::HighShelf<12>, DF)    \
    X (ButterworthBandShelf,    Butterworth::Design::BandShelf<5>,  DF)    \
    X (ChebyshevILowPass,       ChebyshevI::Design::LowPass<12>,    DF)    \
    X (ChebyshevIHighPass,      ChebyshevI::Design::HighPass<12>,   DF)    \
    X (ChebyshevIBandPass,      ChebyshevI::Design::BandPass<5>,    DF)    \
    X (ChebyshevIBandStop,      ChebyshevI::Design::BandStop<5>,    DF)    \
    X (ChebyshevILowShelf,      ChebyshevI::Design::LowShelf<12>,   DF)    \
    X (ChebyshevIHighShelf,     ChebyshevI::Design::HighShelf<12>,  DF)    \
    X (ChebyshevIBandShelf,     ChebyshevI::Design::BandShelf<5>,   DF)    \
    X (ChebyshevIILowPass,      ChebyshevII::Design::LowPass<12>,   DF)    \
    X (ChebyshevIIHighPass,     ChebyshevII::Design::HighPass<12>,  DF)    \
    X (ChebyshevIIBandPass,     ChebyshevII::Design::BandPass<5>,   DF)    \
    X (ChebyshevIIBandStop,     ChebyshevII::Design::BandStop<5>,   DF)    \
    X (ChebyshevIILowShelf,     ChebyshevII::Design::LowShelf<12>,  DF)    \
    X (ChebyshevIIHighShelf,    ChebyshevII::Design::HighShelf<12>, DF)    \
    X (ChebyshevIIBandShelf,    ChebyshevII::Design::BandShelf<5>,  DF)    \
    X (EllipticLowPass,         Elliptic::Design::LowPass<12>,      TDF)   \
    X (EllipticHighPass,        Elliptic::Design::HighPass<12>,     TDF)   \
    X (EllipticBandPass,        Elliptic::Design::BandPass<5>,      TDF)   \
    X (EllipticBandStop,        Elliptic::Design::BandStop<5>,      DF)    \
    X (LegendreLowPass,         Legendre::Design::LowPass<12>,      DF)    \
    X (LegendreHighPass,        Legendre::Design::HighPass<12>,     DF)    \
    X (LegendreBandPass,        Legendre::Design::BandPass<5>,      TDF)   \
    X (LegendreBandStop,        Legendre::Design::BandStop<5>,      DF)    \
    X (RbjLowPass,              RBJ::Design::LowPass,               DF)    \
    X (RbjHighPass,             RBJ::Design::HighPass,              DF)    \
    X (RbjBandPass1,            RBJ::Design::BandPass1,             DF)    \
    X (RbjBandPass2,            RBJ::Design::BandPass2,             DF)    \
    X (RbjBandStop,             RBJ::Design::BandStop,              DF)    \
    X (RbjLowShelf,             RBJ::Design::LowShelf,              DF)    \
    X (RbjHighShelf,            RBJ::Design::HighShelf,             DF)    \
    X (RbjBandShelf,            RBJ::Design::BandShelf,             DF)    \
    X (RbjAllPass,              RBJ::Design::AllPass,               DF)

namespace Designs
{
// Each name is a one-channel FilterDesign, matching the static_assert in FilterDesign.
#define QUORBEL_DECLARE_DESIGN(Name, DesignType, Form) using Name = FilterDesign<DesignType, 1, Form>;
    QUORBEL_DESIGN_CLASSES (QUORBEL_DECLARE_DESIGN)
#undef QUORBEL_DECLARE_DESIGN
}

// extern template stops each including file from instantiating these classes, so linking needs an
// explicit instantiation of each in one source file.
#define QUORBEL_EXTERN_DESIGN(Name, DesignType, Form) extern template class FilterDesign<DesignType, 1, Form>;
QUORBEL_DESIGN_CLASSES (QUORBEL_EXTERN_DESIGN)
#undef QUORBEL_EXTERN_DESIGN

//==============================================================================
// The design for a filter mode of the design engine (0 low pass, 1 high pass, 2 band pass,
// 3 second band pass, 4 band stop, 5 low shelf, 6 high shelf, 7 band shelf, 8 all pass) and a
// family (DesignFamily). Modes 3 and 8 are always RBJ; the shelves fall back to RBJ for the
// families without shelves. Values out of range are clamped. Allocates: not for the audio thread.
std::unique_ptr<Filter> createDesign (int mode, int family);

// The family createDesign really uses for (mode, family).
int effectiveFamily (int mode, int family) noexcept;

//==============================================================================
// Room for any one of the 42 designs, so that a design can be built in storage its owner
// already holds.
namespace detail
{
    struct NoDesign {};
    // Fold expressions keep the largest sizeof and alignof over all the types; alignment starts at
    // 1, the smallest legal value.
    template <class... T> constexpr size_t largestSize() { size_t m = 0; ((m = sizeof (T) > m ? sizeof (T) : m), ...); return m; }
    template <class... T> constexpr size_t largestAlign() { size_t m = 1; ((m = alignof (T) > m ? alignof (T) : m), ...); return m; }
// Each expansion begins with a comma, so NoDesign heads the list to absorb the first one; being
// empty, it never raises either maximum.
#define QUORBEL_LIST_DESIGN(Name, DesignType, Form) , Designs::Name
    constexpr size_t maxDesignSize = largestSize<NoDesign QUORBEL_DESIGN_CLASSES (QUORBEL_LIST_DESIGN)>();
    constexpr size_t maxDesignAlign = largestAlign<NoDesign QUORBEL_DESIGN_CLASSES (QUORBEL_LIST_DESIGN)>();
#undef QUORBEL_LIST_DESIGN
}

// Builds the design createDesign would make for (mode, family) in `storage` (at least
// maxDesignSize bytes, aligned to maxDesignAlign) with its state cleared. Never allocates or
// throws, so it may run on the audio thread. The caller destroys it (~Filter) before reusing
// the storage.
Filter* placeDesign (void* storage, int mode, int family) noexcept;

// One design built in place: a sound's filter module holds one, so choosing another design
// replaces the object without allocating and without freeing memory anyone could still read.
class DesignSlot
{
public:
    DesignSlot() noexcept = default;
    ~DesignSlot() { reset(); }
    // Copying is deleted because a copied current would point into the other slot's storage.
    DesignSlot (const DesignSlot&) = delete;
    DesignSlot& operator= (const DesignSlot&) = delete;

    Filter* emplace (int mode, int family) noexcept
    {
        // The old object is destroyed before the new one is built in the same bytes; whatever
        // placeDesign returns becomes current.
        reset();
        current = placeDesign (storage, mode, family);
        return current;
    }

    void reset() noexcept
    {
        // Only the destructor runs, because the bytes belong to the slot and the next emplace
        // reuses them.
        if (current != nullptr)
            current->~Filter();
        current = nullptr;
    }

    Filter* get() const noexcept { return current; }

private:
    // Big enough and aligned for any of the 42 classes, using the detail maxima.
    alignas (detail::maxDesignAlign) unsigned char storage[detail::maxDesignSize];
    Filter* current = nullptr;
};

} // namespace Dsp
