// The redirect rules both HTTP clients follow, with scripted hops in place of a network.
#include "platform/http_redirects.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct Hop {
    long status;
    std::string location;  ///< where a redirect points; empty for none
};

// Answers each address as scripted, recording the addresses asked and whether a body went along.
struct ScriptedHops {
    // Keyed by the exact address, scheme and case included; an address that is not here acts as a
    // failed connection.
    std::map<std::string, Hop> script;
    std::vector<std::string> asked;
    // Runs in step with asked: entry i tells whether request i carried a body.
    std::vector<bool> withBody;
    // What the rewind callback answers; false stands for an output that cannot be emptied before
    // the next hop.
    bool rewindWorks = true;
    int rewinds = 0;

    // Hands the redirect rules a hop that looks the address up and a rewind that only counts. The
    // records are not cleared between runs, so a second run on the same object adds to the first.
    // A null body makes the request a GET.
    platform::HttpResult run(const std::string& url, const std::string_view* body = nullptr) {
        const auto hop = [&](const std::string& address, const std::string_view* sent, std::string& redirect) {
            asked.push_back(address);
            withBody.push_back(sent != nullptr);
            platform::HttpResult result;
            const auto found = script.find(address);
            result.completed = found != script.end();
            result.status = result.completed ? found->second.status : 0;
            // Passed on whatever the status is; telling a redirect from a final answer is left to
            // followRedirects.
            if (result.completed) redirect = found->second.location;
            return result;
        };
        return platform::followRedirects(url, body, hop, [&] {
            ++rewinds;
            return rewindWorks;
        });
    }
};

TEST(HttpRedirects, FollowsUpToFiveAndKeepsTheBodyOnlyFor307And308) {
    ScriptedHops hops;
    // The chain mixes all five redirect statuses: a/1 to a/5 each redirect and a/6 answers, which
    // makes six requests and uses the limit of five redirects exactly.
    hops.script = {{"http://a/1", {302, "http://a/2"}}, {"http://a/2", {307, "https://a/3"}},
                   {"https://a/3", {308, "https://a/4"}}, {"https://a/4", {303, "https://a/5"}},
                   {"https://a/5", {301, "https://a/6"}}, {"https://a/6", {200, ""}}};
    const std::string_view body = "report";
    const platform::HttpResult result = hops.run("http://a/1", &body);
    EXPECT_TRUE(result.completed) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(hops.asked.size(), 6u);
    // The 302 turned the POST into a GET, so no later hop sends the body again.
    EXPECT_EQ(hops.withBody, (std::vector<bool>{true, false, false, false, false, false}));
    // One rewind before each request after the first, so nothing from a redirect's own answer
    // stays in the output.
    EXPECT_EQ(hops.rewinds, 5);

    ScriptedHops keep;
    keep.script = {{"http://a/1", {307, "http://a/2"}}, {"http://a/2", {308, "http://a/3"}}, {"http://a/3", {200, ""}}};
    EXPECT_TRUE(keep.run("http://a/1", &body).completed);
    EXPECT_EQ(keep.withBody, (std::vector<bool>{true, true, true}));
}

TEST(HttpRedirects, RefusesASixthHopADowngradeAndOtherSchemes) {
    ScriptedHops tooMany;
    // Scripts a/0 to a/6, so a sixth redirect would find an answer if it were followed. The limit
    // has to stop the run after a/5, the sixth address asked.
    for (int i = 0; i < 7; ++i)
        tooMany.script["http://a/" + std::to_string(i)] = {302, "http://a/" + std::to_string(i + 1)};
    const platform::HttpResult many = tooMany.run("http://a/0");
    EXPECT_FALSE(many.completed);
    EXPECT_EQ(tooMany.asked.size(), 6u);
    EXPECT_EQ(many.error, "more than 5 redirects");

    struct Case {
        const char* location;
        const char* error;
    } cases[] = {
        {"http://a/plain", "redirect from https to http://a/plain refused"},
        {"ftp://a/file", "redirect from https to ftp://a/file refused"},
        {"file:///c:/x", "redirect from https to file:///c:/x refused"},
    };
    for (const Case& c : cases) {
        ScriptedHops hops;
        // The scheme is in capitals so that the downgrade rule is shown to ignore case; a plain
        // comparison with https would miss it.
        hops.script = {{"HTTPS://a/1", {301, c.location}}};
        const platform::HttpResult result = hops.run("HTTPS://a/1");
        EXPECT_FALSE(result.completed) << c.location;
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(hops.asked.size(), 1u) << "nothing is asked of the refused address";
    }

    ScriptedHops other;
    other.script = {{"http://a/1", {302, "ftp://a/2"}}};
    // Coming from http there is no downgrade to report, so the refusal has the general message.
    EXPECT_EQ(other.run("http://a/1").error, "not an http or https address");
    EXPECT_EQ(other.run("javascript:alert(1)").error, "not an http or https address");
    // Counts both runs above: the first asked a/1 alone, and the second was refused before its
    // first hop.
    EXPECT_EQ(other.asked.size(), 1u);
}

TEST(HttpRedirects, AFileThatCannotBeEmptiedEndsTheRequest) {
    ScriptedHops hops;
    hops.script = {{"http://a/1", {302, "http://a/2"}}, {"http://a/2", {200, ""}}};
    hops.rewindWorks = false;
    const platform::HttpResult result = hops.run("http://a/1");
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.error, "cannot write the file");
    // The rewind comes before the next request, so its failure leaves a/2 unasked.
    EXPECT_EQ(hops.asked.size(), 1u);
}

}  // namespace
