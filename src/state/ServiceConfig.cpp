/*
 * Binds the macros the build defines to the constants the header declares, so files that include
 * the header need no macro of their own.
 */
#include "state/ServiceConfig.h"

namespace velkaro::ServiceConfig {

const std::string_view WebsiteUrl = VELKARO_WEBSITE_URL;
const std::string_view SelfAdBannerUrl = VELKARO_SELF_AD_BANNER_URL;
const std::string_view DeveloperPageUrl = VELKARO_DEVELOPER_PAGE_URL;
const std::string_view AdAppId = VELKARO_AD_APP_ID;
const std::string_view RewardAdUnitId = VELKARO_AD_REWARD_UNIT_ID;
const std::string_view TestDeviceId = VELKARO_AD_TEST_DEVICE_ID;

}  // namespace velkaro::ServiceConfig
