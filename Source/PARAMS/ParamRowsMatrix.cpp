/*
 * Adds the modulation matrix's rows to a ParamTableBuilder in three stages. First come four global
 * rows with fixed ids, then four rows for each matrix row, whose ids come from MatrixLayout. Only
 * after every row exists does a pass clear the page flag across the whole MatrixLayout id span,
 * and finally the standard MatrixIds set is copied byte for byte into the table.
 */
#include "PARAMS/ParamRowBuilders.h"
#include "PARAMS/ModMatrix.h"

#include <cstring>

namespace
{
    // Refresh rate choices in samples.
    const double matrixRates[9] = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };
}

// The modulation matrix, ids 530..597: deploy header, on switch, clear, refresh rate,
// then per row source, target, bi-directional switch and amount. None is automatable.
void buildMatrixParams (ParamTableBuilder& b, int, const std::string& prefix, int, int)
{
    using Sat = ParamSkinValues::Saturation;

    // The header row's name is the bare prefix, unlike every other row here, which appends a
    // suffix to it.
    b.row (530, prefix, prefix + " deploy", "", "", 3, 0, 1, 0, false, 47)
        .flag (2, true).flag (4, false)
        .headerStyle().groupHeader()
        .width (0.49f).rowStep (1)
        .help (" Deploys matrix. Rclic = reset.");
    b.row (531, prefix + " OnOff", "", "", "", 0, 0, 1, 0, false, 34)
        .rowStep (-1)
        .help (" Switch matrix on-off");
    b.row (532, prefix + " clear", "clear", "clear", "", 3, 0, 1, 0, false, 47)
        .flag (1, true).flag (2, true).flag (4, false)
        .layout (0.35f, 0.0f, 0)
        .lum (2).sat (Sat::saturationFactor1).justify (36).font (0).offsetB (-0.06f)
        .help (" Clears all matrix assigns ");
    // The value is an index from 0 to 8 into the nine rate choices, and choiceValues pairs each
    // index with an entry of matrixRates. So the default index 4 corresponds to a refresh every 16
    // samples.
    b.row (533, prefix + " refresh rate", " rate", "", "", 4, 0, 8, 4, false, 47)
        .choices (Vocabulary::matrixRateNames, 1)
        .choiceValues (matrixRates, 9)
        .flag (1, false).flag (2, true).flag (4, false).flag (5, false)
        .layout (0.6f, 0.4f, -1)
        .lum (4).sat (Sat::saturationFactor1).font (2).offsetB (-0.1f)
        .help (" How often refresh params(each N samples) lower=higher cpu but more precise ");

    for (int row = 0; row < MatrixLayout::rowCount; ++row)
    {
        // The slot number is zero-based, so row 0's source row is named prefix + " slot0 source".
        const std::string slot = prefix + " slot" + std::to_string (row);

        b.row (MatrixLayout::sourceId (row), slot + " source", "", "", "", 12, 0, 127, 0, false, 50)
            .flag (1, false).flag (2, true).flag (4, false)
            .width (0.25f).rowStep (0)
            .lum (3).sat (Sat::saturationFactor1).font (0)
            .help (" Modulation Source  that will affect TGT");
        // Targets span 0..1024, while sources above span only 0..127.
        b.row (MatrixLayout::targetId (row), slot + " target", " + ", " + ", "", 12, 0, 1024, 0, false, 49)
            .flag (1, false).flag (2, true).flag (4, false)
            .layout (0.53f, 0.26f, -1)
            .lum (5).sat (Sat::saturationFactor1).font (0)
            .help (" Target destination that will be affected by SRC, Rclic to clear slot");
        // Default 0.5 in units: normalised 0.5, which reads as off.
        b.row (MatrixLayout::bipolarId (row), slot + " bi-directional", "", " ", "", 3, 0, 1, 0.5, false, 47)
            .flag (1, true).flag (2, true).flag (4, false).flag (5, true)
            .layout (0.08f, 0.795f, -1)
            .lum (4).sat (Sat::saturationFactor2).barLightness (-0.025f)
            .help (" if unipolar or bipolar");
        // Amount runs from -1 to 1 with 0 as default, drawn as a bipolar bar.
        b.row (MatrixLayout::amountId (row), slot + " amount", "", "", "", 0, -1, 1, 0, false, 47)
            .flag (1, false).flag (2, true).flag (4, false)
            .layout (0.15f, 0.88f, -1)
            .bipolar().lum (3).sat (Sat::saturationFactor1).offsetB (-0.07f)
            .help (" amount of SRC affecting target destination");
    }

    // The span is inclusive of lastId, so it covers the four global rows as well as every slot
    // row, provided MatrixLayout's range includes them.
    for (int id = MatrixLayout::firstId; id <= MatrixLayout::lastId; ++id)
        b.at (id).pageFlag (false);

    const auto ids = MatrixIds::standard();
    // If MatrixIds and the table's matrixIds array ever differ in byte size, the build fails here
    // instead of the memcpy overrunning or truncating.
    static_assert (sizeof (ids) == sizeof (b.table.matrixIds), "36 matrix ids");
    std::memcpy (b.table.matrixIds, &ids, sizeof (ids));
}
