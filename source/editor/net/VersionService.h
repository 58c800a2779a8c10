#pragma once

#include <juce_core/juce_core.h>

/** The maker's version service: where it is, what a reply must look like to count as a
    version, and how two versions compare.

    Where: the base address is a process-wide setting. `setBaseUrl` (tests) wins; otherwise the
    environment variable LUMBRA_VERSION_SERVICE_URL when it is set and not empty; otherwise
    DEFAULT_BASE_URL. The request is a GET of base + "/api/version.php?p=<product>".

    Replies come from outside and are read strictly (`readVersionReply`): after trimming, one to
    eight numbers of at most nine digits each, joined by single dots ("1.2.0"). Anything else,
    the service's "Unknown ..." included, is not a version.

    Thread-safe (the setting is guarded); no allocation beyond the strings returned. */
namespace VersionService
{
/** The address used when neither the setter nor the environment names another. */
constexpr const char* DEFAULT_BASE_URL = "https://www.quorvanelabs.com";
/** The environment variable that moves the service (for example to a dead loopback port). */
constexpr const char* BASE_URL_VARIABLE = "LUMBRA_VERSION_SERVICE_URL";
/** The fixed path of the request and the name of its product parameter. */
constexpr const char* PATH = "/api/version.php";
constexpr const char* PRODUCT_PARAMETER = "p";

/** Most numbers in a version, and most digits per number. */
constexpr int MAX_COMPONENTS = 8;
constexpr int MAX_DIGITS = 9;

/** Replaces the base address for the whole process; an empty text returns to the
    environment's or the default one. */
void setBaseUrl (const juce::String& baseUrl);

/** The base address in force, without a trailing "/". */
juce::String getBaseUrl();

/** The request for a product: base + PATH with the parameter p = productName. */
juce::URL getRequestUrl (const juce::String& productName);

/** True when the reply, trimmed, is a version as described above; `version` then receives the
    trimmed text. Otherwise false and `version` is left alone. */
bool readVersionReply (const juce::String& reply, juce::String& version);

/** Compares the remote version with the local one number by number, as far as the remote one
    goes (a missing local number counts as 0): positive when the first differing number is
    greater in the remote version, negative when it is smaller, 0 when all agree. So "1.1"
    equals "1.1.0", and "1.1.0.1" is newer than "1.1.0". */
int compareVersions (const juce::String& remote, const juce::String& local);
} // namespace VersionService
