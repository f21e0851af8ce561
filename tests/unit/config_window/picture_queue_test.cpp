// The order of the window's pictures: one taking at a time, each address
// once, "again" kept apart, and what a full-screen run put off taken first.
#include "config_window/picture_queue.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

using Uris = std::vector<std::string>;

TEST(PictureQueue, EachAddressWaitsOnceAndTakingsAreOneAtATime) {
  PictureQueue queue;
  ask_for_picture(queue, "https://a.example/", false);
  ask_for_picture(queue, "https://b.example/", false);
  ask_for_picture(queue, "https://a.example/", false);
  ask_for_picture(queue, "", false);
  ask_for_picture(queue, "https://c.example/\nhttps://d.example/", false);  // two lines of input

  const auto first = start_taking(queue);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (PictureBatch{{"https://a.example/", "https://b.example/"}, false}));
  EXPECT_EQ(taking_input(*first), "https://a.example/\nhttps://b.example/\n");

  // While it runs: nothing else starts, and an address it has is not asked twice.
  ask_for_picture(queue, "https://b.example/", false);
  ask_for_picture(queue, "https://e.example/", false);
  EXPECT_FALSE(start_taking(queue));
  picture_reported(queue, "https://a.example/");
  taking_ended(queue, false);

  const auto second = start_taking(queue);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->uris, Uris{"https://e.example/"});
  taking_ended(queue, false);
  EXPECT_FALSE(start_taking(queue));
}

TEST(PictureQueue, AgainIsATakingOfItsOwnAndWinsOverAPlainAsk) {
  PictureQueue queue;
  ask_for_picture(queue, "https://a.example/", false);
  ask_for_picture(queue, "https://b.example/", true);
  ask_for_picture(queue, "https://c.example/", false);
  ask_for_picture(queue, "https://c.example/", true);  // asked again: fresh or not

  const auto plain = start_taking(queue);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, (PictureBatch{{"https://a.example/"}, false}));
  // "Refresh picture" on an address the plain taking has: it comes again.
  ask_for_picture(queue, "https://a.example/", true);
  taking_ended(queue, false);

  const auto again = start_taking(queue);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, (PictureBatch{
                        {"https://b.example/", "https://c.example/", "https://a.example/"}, true}));
  // A plain ask of an address an "again" taking has adds nothing.
  ask_for_picture(queue, "https://b.example/", false);
  taking_ended(queue, false);
  EXPECT_FALSE(start_taking(queue));
}

TEST(PictureQueue, WhatAFullScreenRunPutOffIsTakenFirstAndABrokenTakingIsNotRepeated) {
  PictureQueue queue;
  for (const char* uri : {"https://a.example/", "https://b.example/", "https://c.example/"}) {
    ask_for_picture(queue, uri, false);
  }
  ASSERT_TRUE(start_taking(queue));
  picture_reported(queue, "https://a.example/");
  ask_for_picture(queue, "https://d.example/", false);
  ask_for_picture(queue, "https://c.example/", true);  // asked for meanwhile: keeps its own ask
  taking_ended(queue, true);

  EXPECT_EQ(queue.waiting, (std::vector<PictureRequest>{{"https://b.example/", false},
                                                        {"https://d.example/", false},
                                                        {"https://c.example/", true}}));
  const auto resumed = start_taking(queue);
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->uris, (Uris{"https://b.example/", "https://d.example/"}));
  // This one breaks (no put-off): what it did not tell of is dropped.
  taking_ended(queue, false);
  const auto last = start_taking(queue);
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, (PictureBatch{{"https://c.example/"}, true}));
  taking_ended(queue, false);
  EXPECT_TRUE(queue.waiting.empty());
}

}  // namespace
}  // namespace velune
