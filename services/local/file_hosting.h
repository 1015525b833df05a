#pragma once

#include "services/local/http_exchange.h"
#include "services/local/service_context.h"

namespace palvo::services {

// Stored files, shaped like the cloud file storage's REST interface:
//   GET <storage>/v0/b/<bucket>/o/<percent-encoded name>                 metadata, signed-in users only
//   GET <storage>/v0/b/<bucket>/o/<percent-encoded name>?alt=media&token=  the bytes, for the token holder
// `objectPath` is the part of the path after "/storage".
HttpReply storageObject(const HttpRequest& request, ServiceContext& context, const QString& objectPath);

// The download address of a stored file, as clients build it from the metadata.
QString downloadUrl(const QString& storageBase, const QString& bucket, const StoredFile& file);

}  // namespace palvo::services
