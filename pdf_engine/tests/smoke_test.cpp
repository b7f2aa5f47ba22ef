/*
 * Creates one engine instance, checks that it is not null and deletes it.
 */
#include "engine_api.h"
#include <gtest/gtest.h>
TEST(Smoke, Loads) { EngineApi api; PDF* p = api.PDF_new(); ASSERT_NE(p, nullptr); api.PDF_delete(p); }
