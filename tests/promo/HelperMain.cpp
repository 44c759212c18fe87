// promo_tests is its own promotion helper, as the game's binary is: the HTTP client and the
// decoder under test start this program again as `promo_tests --promotion-helper ...`, and it
// then runs the real helper, with the tests' decoder (the headless one, which can be told to
// misbehave), instead of the tests.
#include <gmock/gmock.h>

#include "desktop_services/MisbehavingDecoder.h"
#include "platform/desktop/services/PromotionHelper.h"

int main(int argc, char** argv)
{
    if (engine::PromotionHelper::Requested(argc, argv)) {
        desktoptest::MisbehavingDecoder decoder;
        engine::PromotionHelper::Run(argc, argv, decoder);
    }
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
