/*
 * Checks in which order the back button registry asks its callbacks, when it stops, and that both
 * a back key and a mouse back button reach it. The registry is reached through static functions,
 * so the fixture tracks what each test registers and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "tp_feedback/back_button_interceptor.h"

namespace {

// Registers callbacks that log their name and answer as told; unregisters them all at
// the end so tests do not leak into each other.
class BackButtonTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, so they must be gone before it is destroyed. Owners that
    // a test has already removed are removed again here, which remove() has to tolerate.
    void TearDown() override {
        for (const auto& owner : owners_) BackButtonInterceptor::remove(owner.get());
    }
    // Returns the owner key for a later remove(). Each key is the address of its own heap int, so
    // it is unique and does not move when the vector grows.
    const void* add(const std::string& name, bool handles, std::optional<int> priority) {
        owners_.push_back(std::make_unique<int>(0));
        const void* owner = owners_.back().get();
        BackButtonInterceptor::add(
            owner,
            [this, name, handles] {
                asked_ += name + " ";
                return handles;
            },
            priority);
        return owner;
    }
    std::vector<std::unique_ptr<int>> owners_;
    std::string asked_;
};

// Lower priorities are asked first and equal ones in order of registration. zeroB handles the
// request, so zeroC is not asked, nor is "none", which came first but has no priority.
TEST_F(BackButtonTest, AskedByPriorityThenRegistrationUntilHandled) {
    add("none", true, std::nullopt);
    add("zeroA", false, 0);
    add("minus", false, -1);
    add("zeroB", true, 0);
    add("zeroC", true, 0);
    EXPECT_TRUE(BackButtonInterceptor::didPopRoute());
    EXPECT_EQ(asked_, "minus zeroA zeroB ");
}

TEST_F(BackButtonTest, NoOneHandlesAndRemovalRules) {
    EXPECT_FALSE(BackButtonInterceptor::mounted());
    EXPECT_FALSE(BackButtonInterceptor::didPopRoute());
    const void* first = add("first", false, 0);
    const void* second = add("second", false, std::nullopt);
    EXPECT_TRUE(BackButtonInterceptor::mounted());
    EXPECT_FALSE(BackButtonInterceptor::didPopRoute());
    EXPECT_EQ(asked_, "first second ");

    // An owner that was never registered: removing it must leave the other two in place.
    int stranger = 0;
    BackButtonInterceptor::remove(&stranger);
    EXPECT_EQ(BackButtonInterceptor::callbackCount(), 2u);
    BackButtonInterceptor::remove(first);
    EXPECT_TRUE(BackButtonInterceptor::mounted());
    BackButtonInterceptor::remove(second);
    EXPECT_FALSE(BackButtonInterceptor::mounted());
}

TEST_F(BackButtonTest, BackKeyAndMouseBackButtonReachTheRegistry) {
    QWidget window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const void* owner = add("handler", true, 0);
    QTest::keyClick(&window, Qt::Key_Back);
    // A click is a press and a release, yet the handler is asked once.
    EXPECT_EQ(asked_, "handler ");
    QTest::mousePress(&window, Qt::BackButton, {}, QPoint(10, 10));
    EXPECT_EQ(asked_, "handler handler ");
    BackButtonInterceptor::remove(owner);
    // With the handler gone the log must stay as it was.
    QTest::keyClick(&window, Qt::Key_Back);
    EXPECT_EQ(asked_, "handler handler ");
}

}  // namespace
