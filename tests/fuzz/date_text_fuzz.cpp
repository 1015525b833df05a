/*
 * Feeds the same raw bytes, taken as text, to the ISO parser and the date helpers. Only text that
 * parses goes on to the formatters that need a real date. A helper may refuse text solely with the
 * exception caught around it; anything else that escapes ends the run.
 */
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_models/iso_date_parser.h"
#include "app/core/common_models/timestamp_generic.h"
#include "app/localization/app_localizations.h"
#include "fuzz_input.h"

#include <cstring>
#include <stdexcept>

using namespace palvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and kept across inputs; declared before the controller that is given it, so it is
    // also destroyed after it.
    static const auto texts = AppLocalizations::forLocale(QLocale("en_US"));
    static const TransformDateController controller(*texts, [] { return QStringLiteral("hu"); });
    const QString text = fuzz::asText(data, size);

    if (const auto parsed = parseIsoDateTime(text)) {
        const QString iso = parsed->toIso8601();
        // UTC times have one text; local times in a daylight-saving gap or overlap may move.
        if (parsed->isUtc()) fuzz::check(parseIsoDateTime(iso) == parsed, "ISO text does not read back");
        const QDateTime shown = parsed->toQDateTime();
        (void)controller.prettyDate(shown);
        (void)TransformDateController::getRefactoredDate(shown);
        (void)TransformDateController::dayId(shown.date());
    }
    (void)DateOnlyConverter::fromJson(text);
    (void)controller.dateCheckPattern().match(text).hasMatch();
    try {
        (void)TransformDateController::formatDate(text);
    } catch (const std::out_of_range&) {
    }
    try {
        (void)controller.transformGivenSaleDate(text);
    } catch (const std::invalid_argument&) {
    }
    // The text's first eight bytes serve again as a month number, so negative and huge values
    // occur too.
    if (size >= 8) {
        std::int64_t month;
        std::memcpy(&month, data, 8);
        (void)TransformDateController::getMonthKey(month);
    }
    return 0;
}
