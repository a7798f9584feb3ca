#include "CHttpClient.h"
#include "ResultMapping.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(ResultMapping, ResponseStatusTable)
{
    const std::vector<std::pair<int32_t, VARKEL_RESULT>> cases = {
        {0, 0}, {1, 0}, {7, 0}, {5, 7}, {2, 11}, {3, 11}, {4, 11}, {6, 11},
        {8, 12}, {-1, 12}, {65535, 12}, {INT32_MIN, 12},
    };
    for (auto [code, expected] : cases)
        EXPECT_EQ(ResponseStatusToResult(code), expected) << "statusCode " << code;
}

TEST(ResultMapping, EventResultTable)
{
    const std::vector<std::pair<int32_t, VARKEL_RESULT>> cases = {
        {0, 0}, {1, 17}, {2, 3}, {3, 16}, {4, 8}, {5, 12}, {6, 15},
        {7, 12}, {8, 9}, {9, 18}, {10, 12}, {-1, 12},
    };
    for (auto [code, expected] : cases)
        EXPECT_EQ(EventResultToResult(code), expected) << "event result " << code;
}

// The last-status mapping through a client whose status is set by real
// exchanges is covered in HttpClientTest; here the status window itself.
TEST(ResultMapping, HttpStatusOfFreshClientIsNoAnswer)
{
    CHttpClient client;
    int32_t status = -5;
    EXPECT_FALSE(client.GetLastStatus(&status));
    EXPECT_EQ(status, -5);
    EXPECT_EQ(HttpStatusToResult(client), VARKEL_FAILED_CONNECT);
}
