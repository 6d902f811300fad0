/*
 * Holds the bank-account rules that need no widgets: it judges field text, turns an IFSC reply
 * into form changes, totals balances and builds the account to be stored. The functions keep no
 * state, so the screen passes in everything they need, including the current IFSC text and whether
 * this is the first account.
 */
#include "app/bank/BankAccountForm.h"

#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "domain/AmountLimit.h"
#include "domain/CheckedMoney.h"
#include "domain/CommonUtil.h"
#include "domain/UpiPayment.h"

#include <QRegularExpression>

namespace qv {

QString BankAccountForm::requiredCheck(const QString& value) {
    return value.trimmed().isEmpty() ? QString::fromLatin1(kRequired) : QString();
}

QString BankAccountForm::upiCheck(const QString& value) {
    // Empty text passes because the UPI ID is optional.
    return !value.isEmpty() && !value.contains(QLatin1Char('@')) ? QString::fromLatin1(kInvalidUpi) : QString();
}

QString BankAccountForm::openingBalanceCheck(const QString& value) {
    return QString::fromStdString(AmountLimit::rupeesError(value.toStdString()).value_or(""));
}

bool BankAccountForm::acceptsOpeningBalance(const QString& text) {
    static const QRegularExpression pattern(QString::fromLatin1(kOpeningBalancePattern));
    // The pattern wants a digit first, so empty text needs its own test. "12." and "12.50" pass,
    // ".5" and "12.345" do not.
    return text.isEmpty() || pattern.match(text).hasMatch();
}

bool BankAccountForm::wantsIfscLookup(const QString& ifsc) { return ifsc.size() > 10; }

BankAccountForm::IfscOutcome BankAccountForm::outcomeOf(const QString& askedFor, const QString& fieldNow,
                                                        const IfscReply& reply) {
    // The default outcome has fillFields false and an empty message, so the caller does nothing.
    if (askedFor != fieldNow) return {};
    switch (reply.kind) {
        case IfscReply::Kind::found:
            return {.fillFields = true,
                    .bank = QString::fromStdString(reply.bank),
                    .branch = QString::fromStdString(reply.branch)};
        case IfscReply::Kind::invalidCode:
            return {.message = QString::fromLatin1(kInvalidIfsc)};
        case IfscReply::Kind::unreachable:
            break;
    }
    return {.message = QString::fromLatin1(kNoInternet)};
}

std::int64_t BankAccountForm::totalBalance(const std::vector<BankAccount>& accounts) {
    // Added through a checked sum rather than a plain integer; the screen catches AppError for a
    // total that cannot be represented.
    CheckedMoney::Sum total;
    for (const BankAccount& account : accounts) total += account.openingBalance;
    return total.value();
}

BankAccount BankAccountForm::build(const Fields& fields, const std::string& companyId, bool first) {
    const std::string upiId = fields.upiId.trimmed().toStdString();
    BankAccount account;
    // Each call makes a new id, so the result is a new account and not an edit of an existing one.
    account.bankAccountId = Uuid::randomV4();
    account.companyId = companyId;
    account.displayName = fields.displayName.toStdString();
    account.bankName = fields.bankName.toStdString();
    account.branch = fields.branch.toStdString();
    account.accountNumber = fields.accountNumber.toStdString();
    account.ifsc = fields.ifsc.toStdString();
    account.openingBalance = CommonUtil::rupeesToPaise(fields.openingBalance.trimmed().toStdString());
    // Left unset when blank, so "no UPI ID" is not stored as an empty string.
    if (!upiId.empty()) account.upiId = upiId;
    account.upiQr = UpiPayment::generateUpiQr(upiId, fields.displayName.toStdString());
    account.isPrimary = first ? 1 : 0;
    account.deviceId = DeviceContext::deviceId();
    return BankAccount::create(account);
}

}  // namespace qv
