/*
 * Checks the decisions behind the login, sign-up and password-reset forms by calling their
 * functions directly, without showing a widget or reaching a server. Most tests run a table of
 * inputs through one loop and compare the exact message, where an empty message means the input is
 * accepted.
 */
#include "app/accounts/LoginForm.h"
#include "app/accounts/PasswordRule.h"
#include "app/accounts/ResetPasswordForm.h"
#include "app/accounts/SignupForm.h"
#include "app/common/Common.h"

#include <gtest/gtest.h>

namespace {

using qv::Json;
using qv::LoginForm;
using qv::LoginResponse;

// The token is the same in every reply, so a case differs only in its user and companies.
LoginResponse loginReply(Json user, std::vector<Json> companies) {
    LoginResponse reply;
    reply.accessToken = "token";
    reply.user = std::move(user);
    reply.companies = std::move(companies);
    return reply;
}

// The three tenant cases carry a company that could be opened, so their refusal can come only from
// the tenant: a missing, empty or null id counts as none. One company opens at once, two make the
// form ask and leave companyId unset, and a sole company without an id is refused rather than
// opened.
TEST(LoginFormTest, DecidesWhichCompanyOpensOrWhyNot) {
    const Json tenant{{"tenant_id", "t1"}, {"user_id", "u1"}};
    const Json one{{"company_id", "c1"}, {"company_name", "Asha"}};
    const Json two{{"company_id", "c2"}, {"company_name", "Bala"}};
    struct Case {
        const char* name;
        LoginResponse reply;
        const char* refusal;
        bool ask;
        std::optional<std::string> company;
    };
    const Case cases[] = {
        {"no tenant", loginReply(Json{{"user_id", "u1"}}, {one}), "Tenant not found", false, std::nullopt},
        {"empty tenant", loginReply(Json{{"tenant_id", ""}}, {one}), "Tenant not found", false, std::nullopt},
        {"null tenant", loginReply(Json{{"tenant_id", nullptr}}, {one}), "Tenant not found", false, std::nullopt},
        {"no companies", loginReply(tenant, {}), "No Company assigned to this user", false, std::nullopt},
        {"one company", loginReply(tenant, {one}), "", false, "c1"},
        {"one company without id", loginReply(tenant, {Json{{"company_name", "x"}}}), "Company selection required",
         false, std::nullopt},
        {"two companies", loginReply(tenant, {one, two}), "", true, std::nullopt},
    };
    for (const Case& c : cases) {
        const LoginForm::Decision d = LoginForm::decide(c.reply);
        EXPECT_EQ(d.refusal.toStdString(), c.refusal) << c.name;
        EXPECT_EQ(d.askForCompany, c.ask) << c.name;
        EXPECT_EQ(d.companyId, c.company) << c.name;
    }
    // The choices keep the order of the reply, so the second one is c2.
    const auto choices = LoginForm::choicesOf(loginReply(tenant, {one, two}));
    ASSERT_EQ(choices.size(), 2U);
    EXPECT_EQ(choices[1].companyId.toStdString(), "c2");
    EXPECT_EQ(choices[1].companyName.toStdString(), "Bala");
}

// Blanks alone count as a missing value, while blanks around a valid email are accepted. The
// mobile cases differ by one digit: nine are refused, ten pass. Sign-up's field check accepts
// "abcdefg1" for its 8 characters, although the password rule tested below refuses it for want of
// a special character. Messages are compared letter by letter, so "mandatory" and "Mandatory" are
// different.
TEST(AccountFormsTest, FieldChecksGiveTheirMessages) {
    struct Case {
        // A plain function pointer lets one table hold the checks of all three forms.
        QString (*check)(const QString&);
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {&LoginForm::usernameError, "  ", "Username is Mandatory"},
        {&LoginForm::usernameError, "a@b.in", ""},
        {&LoginForm::passwordError, " ", "Password is Mandatory"},
        {&qv::SignupForm::nameError, "", "Name is Mandatory"},
        {&qv::SignupForm::emailError, "", "Email is Mandatory"},
        {&qv::SignupForm::emailError, "asha@", "Enter a valid email address"},
        {&qv::SignupForm::emailError, "  asha@example.com ", ""},
        {&qv::SignupForm::mobileError, "", "Mobile Number is Mandatory"},
        {&qv::SignupForm::mobileError, "987654321", "Enter a valid mobile number"},
        {&qv::SignupForm::mobileError, "9876543210", ""},
        {&qv::SignupForm::passwordError, "   ", "Password is mandatory"},
        {&qv::SignupForm::passwordError, "ab1@", "Password must be at least 8 characters"},
        {&qv::SignupForm::passwordError, "abcdefg1", ""},
        {&qv::ResetPasswordForm::emailError, "", "Email is Mandatory"},
        {&qv::ResetPasswordForm::newPasswordError, "", "New Password is Mandatory"},
        {&qv::ResetPasswordForm::newPasswordError, "abc", "New Password must be at least 8 characters"},
        {&qv::ResetPasswordForm::confirmError, " ", "Confirm Password is Mandatory"},
        {&qv::ResetPasswordForm::captchaError, "", "Please Enter Captcha text"},
        {&qv::ResetPasswordForm::otpError, "", "OTP is Mandatory"},
    };
    // The value is quoted in the failure text so that blank inputs can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(c.check(QString::fromUtf8(c.value)).toStdString(), c.message) << "'" << c.value << "'";
    }
}

// Each refused password breaks one condition: "abcdefg1" has no special character, "abcdefg#1" has
// one that is not listed, "abcde1@" is 7 characters long, "12345678@" has no letter and
// "abcdefgh@" no digit. "abcdef1@" passes with exactly 8.
TEST(AccountFormsTest, PasswordRuleNeedsLetterDigitAndListedSpecial) {
    const std::pair<const char*, bool> cases[] = {
        {"abcdef1@", true},   {"Abcdefg1$", true},  {"abcdefg1", false}, {"abcdefg#1", false},
        {"abcde1@", false},   {"12345678@", false}, {"abcdefgh@", false},
    };
    for (const auto& [password, valid] : cases) {
        EXPECT_EQ(qv::PasswordRule::isValidPassword(QString::fromUtf8(password)), valid) << password;
    }
}

TEST(AccountFormsTest, ResetChecksCaptchaExactlyAndPasswordsAsTyped) {
    using qv::ResetPasswordForm;
    // The captcha is right here, so the message can come only from the blank email.
    EXPECT_EQ(ResetPasswordForm::otpRequestRefusal(" ", "AB12CD", "AB12CD").message.toStdString(),
              "Please enter your registered email");
    EXPECT_EQ(ResetPasswordForm::otpRequestRefusal("a@b.in", " ", "AB12CD").message.toStdString(),
              "Please enter captcha text");
    // Letter case counts in the captcha, but blanks around it do not, as the next check shows.
    EXPECT_EQ(ResetPasswordForm::otpRequestRefusal("a@b.in", "ab12cd", "AB12CD").message.toStdString(),
              "Entered Captcha is Incorrect");
    EXPECT_TRUE(ResetPasswordForm::otpRequestRefusal("a@b.in", "  AB12CD ", "AB12CD").message.isEmpty());

    // The two passwords match, so the refusal comes from the rule: there is no digit or special
    // character.
    EXPECT_EQ(ResetPasswordForm::resetRefusal("abcdefgh", "abcdefgh"), qv::PasswordRule::message());
    // The rule looks at the trimmed password; the match is on the text as typed.
    EXPECT_TRUE(ResetPasswordForm::resetRefusal(" abcdef1@ ", " abcdef1@ ").isEmpty());
    // Trimmed, both would be equal; the trailing blank alone makes them differ.
    EXPECT_EQ(ResetPasswordForm::resetRefusal("abcdef1@", "abcdef1@ ").toStdString(), "Passwords do not match");
}

}  // namespace
