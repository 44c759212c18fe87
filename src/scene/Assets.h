// The game's own pictures under assets/, by role, so that a renamed file is mended in one place.
#pragma once

namespace velkaro::assets {

// Each value is a plain C string, so the compiler accepts a misspelt path; the mistake shows only
// when the picture is loaded.
inline constexpr const char* Background = "backgrounds/soft.svg";

inline constexpr const char* IconClue = "icons/clue.svg";
// Drawn on the 164 unit assist button and in the 44 unit mark of a revealed answer slot, so the
// shape has to read at both sizes.
inline constexpr const char* IconReveal = "icons/reveal.svg";
// Serves the skip assist and the next-level button alike; a new picture changes both.
inline constexpr const char* IconSkip = "icons/skip.svg";
inline constexpr const char* IconSolve = "icons/solve.svg";
inline constexpr const char* IconShuffle = "icons/shuffle.svg";
inline constexpr const char* IconCoin = "icons/coin.svg";
inline constexpr const char* IconGift = "icons/gift.svg";
inline constexpr const char* IconStar = "icons/star.svg";
// BtnSound receives this and IconSoundOff as the two states of one icon, so they should match in
// size and weight.
inline constexpr const char* IconSoundOn = "icons/sound-on.svg";
inline constexpr const char* IconSoundOff = "icons/sound-off.svg";
inline constexpr const char* IconThemeLight = "icons/theme-light.svg";
inline constexpr const char* IconThemeDark = "icons/theme-dark.svg";
inline constexpr const char* IconKeyDelete = "icons/key-delete.svg";
inline constexpr const char* IconKeyReset = "icons/key-reset.svg";
inline constexpr const char* IconShare = "icons/share.svg";
inline constexpr const char* IconRate = "icons/rate.svg";
inline constexpr const char* IconMenu = "icons/menu.svg";
inline constexpr const char* IconClose = "icons/close.svg";
// Also marks "Resume" in the side menu, not just ways back to another screen.
inline constexpr const char* IconBack = "icons/back.svg";
inline constexpr const char* IconVideo = "icons/video.svg";
inline constexpr const char* IconHelp = "icons/help.svg";
inline constexpr const char* IconShop = "icons/shop.svg";
inline constexpr const char* IconDeveloper = "icons/developer.svg";
inline constexpr const char* IconCommunity = "icons/community.svg";
inline constexpr const char* IconCheck = "icons/check.svg";
inline constexpr const char* IconPlus = "icons/plus.svg";
inline constexpr const char* IconTransfer = "icons/transfer.svg";
inline constexpr const char* IconCopy = "icons/copy.svg";

// The confirmation popup shows this or PictureNoCoins in the same 460 by 460 node, so both need
// the same proportions.
inline constexpr const char* PictureSolve = "pictures/popup-solve.svg";
inline constexpr const char* PictureNoCoins = "pictures/popup-no-coins.svg";
inline constexpr const char* PictureRewardCoins = "pictures/reward-coins.svg";
inline constexpr const char* PictureGiftClosed = "pictures/gift-closed.svg";
inline constexpr const char* PictureGiftOpen = "pictures/gift-open.svg";
// AutoRotate turns it behind the gift box and the trophy, so a drawing off its own centre would
// wobble.
inline constexpr const char* PictureStarBurst = "pictures/star-burst.svg";
inline constexpr const char* PictureTrophy = "pictures/trophy.svg";
inline constexpr const char* PictureNearlyRight = "pictures/nearly-right.svg";
inline constexpr const char* PictureLogo = "pictures/logo.svg";
inline constexpr const char* PictureAppIcon = "pictures/app_icon.svg";

}  // namespace velkaro::assets
