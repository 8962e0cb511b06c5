// Addresses as WinHTTP takes them, and redirect targets made absolute.
#include "platform/windows/winhttp_address.h"

#include <gtest/gtest.h>

namespace {

// The scheme matches in any letter case, a port in the address wins over the default, and the
// target keeps the query but loses the "#" part, which is never sent to a server.
TEST(WebAddress, SplitsHttpAndHttpsAndRefusesTheRest) {
    const auto plain = platform::splitWebAddress("HTTP://127.0.0.1:8080/releases/version_manifest.json?t=5#top");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->secure);
    EXPECT_EQ(plain->host, L"127.0.0.1");
    EXPECT_EQ(plain->port, 8080);
    EXPECT_EQ(plain->target, L"/releases/version_manifest.json?t=5");

    // With no port or path given, https means port 443 and the target becomes "/".
    const auto secure = platform::splitWebAddress("https://localhost");
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->secure);
    EXPECT_EQ(secure->host, L"localhost");
    EXPECT_EQ(secure->port, 443);
    EXPECT_EQ(secure->target, L"/");

    // Blanks and line breaks are refused because the target goes into the request line, where a
    // line break would end it and start a new header.
    for (const char* url : {"", "ftp://127.0.0.1/x", "file:///c:/x", "http://", "127.0.0.1/x",
                            "http://127.0.0.1/a b", "http://127.0.0.1/a\r\nX-Injected: 1"})
        EXPECT_FALSE(platform::splitWebAddress(url)) << url;
}

// Resolved against http, port 81, path /a/b: "//" keeps only the scheme, "/" keeps scheme, host
// and port, a bare name replaces the last segment "b", and "?" keeps the path but replaces the
// query.
TEST(WebAddress, RedirectTargetsAreMadeAbsolute) {
    struct Case {
        const char* location;
        const char* expected;
    } cases[] = {
        {"https://other.example/x", "https://other.example/x"},
        {"//cdn.example/y", "http://cdn.example/y"},
        {"/r2", "http://127.0.0.1:81/r2"},
        {"next?t=1", "http://127.0.0.1:81/a/next?t=1"},
        {"?page=2", "http://127.0.0.1:81/a/b?page=2"},
        {"/frag#part", "http://127.0.0.1:81/frag"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::resolveRedirect("http://127.0.0.1:81/a/b?q=1", c.location), c.expected) << c.location;
    EXPECT_EQ(platform::resolveRedirect("http://127.0.0.1:81", "x"), "http://127.0.0.1:81/x");
}

}  // namespace
