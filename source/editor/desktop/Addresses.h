#pragma once

/** The web pages and mail address the editor and its dialogs open (through the Launcher):
    kept here, and only here. */
namespace Addresses
{
/** The product's page on the maker's web site: updates and "Download latest version". */
constexpr const char* PRODUCT_PAGE = "https://www.quorvanelabs.com/products/lumbra";
constexpr const char* MANUAL = "https://www.quorvanelabs.com/products/lumbra/manual";
constexpr const char* VIDEO_TUTORIAL = "https://www.quorvanelabs.com/products/lumbra/video-tutorial";
constexpr const char* BUG_REPORT = "https://www.quorvanelabs.com/support/report-a-bug";
/** The maker's shop and support site. */
constexpr const char* SUPPORT_PAGE = "https://www.quorvanelabs.com/support";
constexpr const char* SUPPORT_MAIL = "support@quorvanelabs.com";
/** The maker's page on the social network. */
constexpr const char* SOCIAL = "https://www.facebook.com/quorvanelabs";
/** The co-maker's page on the social network (the About section's second button). */
constexpr const char* CO_MAKER_SOCIAL = "https://www.facebook.com/kavelunddigital";
} // namespace Addresses
