/*
 * Reads one fuzzed document as a check-in entry, then passes its values one by one through the
 * timestamp and date converters. Whatever is accepted must survive being written and read again,
 * within the limits below; the two caught exception types are the accepted refusals.
 */
#include "app/core/common_models/checked_in_model.h"
#include "app/core/common_models/model_read_error.h"
#include "app/core/common_models/timestamp_generic.h"
#include "fuzz_input.h"

using namespace palvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QStringList keys = CheckedInModel{}.toJson().keys();
    fuzz::withDocument(data, size, keys, [&](const ValueMap& document) {
        try {
            const CheckedInModel entry = CheckedInModel::fromQueryDocument(document, "gyms/g/check_in/d/gym_access_entries/e");
            (void)entry.toString();
            fuzz::check(entry.toJson().size() == 11, "map form without 11 keys");
        } catch (const ModelReadError&) {
        }
        // Every stored value through both converters: they take their own kind and null, and throw
        // ValueTypeError for anything else.
        for (const auto& [key, value] : document) {
            // Two separate try blocks: a value that the timestamp converter refuses, such as a
            // text, must still reach the date converter.
            try {
                const auto read = TimestampOrNullConverter::fromJson(value);
                fuzz::check(TimestampOrNullConverter::fromJson(TimestampOrNullConverter::toJson(read)) == read,
                            "timestamp does not survive writing");
                if (read) (void)read->toIso8601();
            } catch (const ValueTypeError&) {
            }
            try {
                const auto date = DateOnlyConverter::fromJson(value);
                // Only years 1 to 9999 must read back equal; a date outside them is converted once
                // and not compared.
                if (date && date->year() >= 1 && date->year() <= 9999)
                    fuzz::check(DateOnlyConverter::fromJson(DateOnlyConverter::toJson(date)) == date,
                                "date does not survive writing");
            } catch (const ValueTypeError&) {
            }
        }
    });
    return 0;
}
