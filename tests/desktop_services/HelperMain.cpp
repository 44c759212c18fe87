// desktop_services_tests is its own helper process, as the game's binary is. The clients under
// test start this program again as
//   desktop_services_tests --promotion-helper ...   the real promotion helper, with the tests'
//                                                    decoder (MisbehavingDecoder.h)
//   desktop_services_tests --sandbox-probe ...      the sandbox, then one thing a helper might try
//                                                    (SandboxProbe.h)
// and only otherwise runs the tests.
#include <gmock/gmock.h>

#include "MisbehavingDecoder.h"
#include "SandboxProbe.h"
#include "platform/desktop/services/PromotionHelper.h"

int main(int argc, char** argv)
{
    if (engine::PromotionHelper::Requested(argc, argv)) {
        desktoptest::MisbehavingDecoder decoder;
        engine::PromotionHelper::Run(argc, argv, decoder);
    }
    if (desktoptest::SandboxProbe::Requested(argc, argv)) desktoptest::SandboxProbe::Run(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
