/*
 * Converts an invoice between its map form and the model, and derives the text form and hash from
 * one field list. The reader and the writer name the same nine keys, so a renamed key must change
 * in both or a written invoice loses that field when read back.
 */
#include "app/core/common_models/invoice_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

namespace {
// Holds references into m, so use it only while the model lives. Equality does not go through this
// list: a field left out here would still be compared but would be missing from the hash.
auto fieldsOf(const InvoiceModel& m) {
    using model::field;
    return std::tuple{
        field("clientId", m.clientId), field("clientName", m.clientName), field("documentUrl", m.documentUrl),
        field("gymCode", m.gymCode), field("invoiceId", m.invoiceId), field("invoicePath", m.invoicePath),
        field("price", m.price), field("subscriptionTypeName", m.subscriptionTypeName), field("date", m.date)};
}
}  // namespace

InvoiceModel InvoiceModel::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    InvoiceModel m;
    m.clientId = r.text("clientId");
    m.clientName = r.text("clientName");
    m.documentUrl = r.text("documentUrl");
    m.gymCode = r.integerPart("gymCode");
    m.invoiceId = r.text("invoiceId");
    m.invoicePath = r.text("invoicePath");
    m.price = r.text("price");
    m.subscriptionTypeName = r.text("subscriptionTypeName");
    m.date = r.timestamp("date");
    return m;
}

ValueMap InvoiceModel::toJson() const {
    using model::orNull;
    // Empty fields passed to orNull keep their key, with null as the value.
    return ValueMap{
        {"clientId", orNull(clientId)}, {"clientName", orNull(clientName)}, {"documentUrl", orNull(documentUrl)},
        {"gymCode", orNull(gymCode)}, {"invoiceId", orNull(invoiceId)}, {"invoicePath", orNull(invoicePath)},
        {"price", orNull(price)}, {"subscriptionTypeName", orNull(subscriptionTypeName)},
        {"date", TimestampOrNullConverter::toJson(date)}};
}

QString InvoiceModel::toString() const { return model::textForm("InvoiceModel", fieldsOf(*this)); }
std::size_t InvoiceModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
