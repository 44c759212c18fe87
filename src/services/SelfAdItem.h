// SelfAdItem: one app of the cross-promotion index (ads.json), as read by JsonHelper::FromJson.
// All three fields are the index's JSON strings; a member that is absent leaves its field empty.
#pragma once

#include <array>
#include <string>

#include "services/JsonHelper.h"

namespace velkaro {

struct SelfAdItem {
    std::string fileName;            // the banner's name in the server folder and the data folder
    std::string androidPackageName;  // the store link's target; this game's own is never shown
    std::string iosAppId;            // read and kept, not used

    // The members JsonHelper matches by exact name, in the index's order.
    static constexpr std::array<JsonField<SelfAdItem>, 3> JsonFields{{
        {"fileName", &SelfAdItem::fileName},
        {"androidPackageName", &SelfAdItem::androidPackageName},
        {"iosAppId", &SelfAdItem::iosAppId},
    }};

    friend bool operator==(const SelfAdItem&, const SelfAdItem&) = default;
};

}  // namespace velkaro
