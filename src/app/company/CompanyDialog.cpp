/*
 * Edits a company's details, images and state in a form, either for a new company or an existing
 * one. The constructor fills the fields from the company, values() reads them back by position,
 * and save() validates them before handing copies to a background task. Text lives in the field
 * widgets, while the picked state and image paths live in members that the pickers update.
 * Creating goes through the HTTP API, updating through the company repository. In edit mode a
 * second button closes the financial year after a confirmation.
 */
#include "app/company/CompanyDialog.h"

#include "app/common/AppColors.h"
#include "app/common/AppDialog.h"
#include "app/common/AppPaths.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/Common.h"
#include "app/common/CustomButton.h"
#include "app/common/ProgressDialog.h"
#include "app/company/ImageCard.h"
#include "app/common/SnackBar.h"
#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/masters/CompanyRepo.h"
#include "services/clients/HttpMiscApi.h"

#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {
constexpr const char* kCompanyDialogCaller = "MenuBarLayout";

// One static picker serves all dialogs; while it is empty, pickImage() opens the file dialog.
CompanyDialog::ImagePicker& companyImagePicker() {
    static CompanyDialog::ImagePicker picker;
    return picker;
}

struct CompanyField {
    const char* label;
    int maxLength;
    int maxLines;
};
// The order matters: the constructor's start texts, its checks for entries 0 and 1, the grid
// positions and values() all go by index. A field added or moved here must be moved there too.
constexpr CompanyField kCompanyFields[] = {
    {"Business Name", 250, 1}, {"GSTIN (Optional)", 15, 1},     {"Phone No.", 10, 1},
    {"Email Address", 250, 1}, {"Pincode", 250, 1},              {"Business Address", 250, 2},
    {"Business Description", 250, 2},
};
}  // namespace

CompanyDialog::CompanyDialog(Mode mode, std::optional<Company> company, std::function<void()> afterSave,
                             QWidget* parent)
    : GuardedDialog(parent), mode_(mode), company_(std::move(company)), afterSave_(std::move(afterSave)) {
    setObjectName(QStringLiteral("CompanyDialog"));
    const bool edit = mode_ == Mode::Edit;
    setWindowTitle(edit ? QStringLiteral("Business Profile") : QStringLiteral("Add Business"));
    // Without a company, edit mode starts with blank values, and save() then fails with "Company
    // not found".
    const CompanyFormValues start = edit && company_ ? CompanyFormValues::from(*company_) : CompanyFormValues{};
    chosenState_ = start.state;
    if (edit && company_) {
        // Each stored path is paired with the member it fills. A path whose file no longer exists
        // is skipped, so that member stays empty and its card shows the placeholder.
        for (auto [path, file] : {std::pair{company_->logoPath, &logoFile_}, std::pair{company_->signaturePath, &signatureFile_}}) {
            if (path && !path->empty() && QFileInfo::exists(QString::fromStdString(*path))) *file = QString::fromStdString(*path);
        }
    }

    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    titleRow->addWidget(title, 1);
    if (edit) {
        auto* closeYear = new QPushButton(QStringLiteral("Close Financial Year?"), this);
        closeYear->setFlat(true);
        closeYear->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::warningText().name()));
        // Push buttons in a dialog are auto-default, so Enter in a text field could otherwise
        // press this one.
        closeYear->setAutoDefault(false);
        connect(closeYear, &QPushButton::clicked, this, &CompanyDialog::closeFinancialYear);
        titleRow->addWidget(closeYear);
    }
    layout->addLayout(titleRow);

    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    grid->setHorizontalSpacing(24);
    grid->addWidget(imageBlock(QStringLiteral("Logo"), QStringLiteral("Pick Logo"), logoCard_, logoFile_, false), 0, 0);
    grid->addWidget(imageBlock(QStringLiteral("Signature"), QStringLiteral("Pick Signature"), signatureCard_,
                               signatureFile_, true), 0, 1);
    // Same order as kCompanyFields.
    const QString startTexts[] = {start.name,    start.gstin,   start.mobile,     start.email,
                                  start.pincode, start.address, start.description};
    int index = 0;
    for (const CompanyField& entry : kCompanyFields) {
        LabeledTextField::Options options{.maxLength = entry.maxLength, .maxLines = entry.maxLines};
        if (index == 0) options.check = &CompanyForm::nameError;
        // The state is read when the check runs, not when the field is built, so a state picked
        // later is taken into account.
        if (index == 1) options.check = [this](const QString& gstin) { return CompanyForm::gstinError(gstin, chosenState_); };
        LabeledTextField* field = Common::textField({}, QString::fromLatin1(entry.label), options);
        field->setText(startTexts[index]);
        fields_.push_back(field);
        // Pincode and State share a row, the two-line fields the next one.
        const int slot = index < 5 ? index : index + 1;
        // Row 0 holds the images. Pincode has index 4 and slot 4, which is row 3, column 0. Slot 5
        // is left out for the state picker, so the address with index 5 gets slot 6, which is row
        // 4, column 0.
        grid->addWidget(field, 1 + slot / 2, slot % 2, Qt::AlignTop);
        ++index;
    }
    grid->addWidget(buildStatePicker(), 3, 1, Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    saveButton_ = new BusyButton(QStringLiteral("Save Details"), AppColors::ui(), this);
    saveButton_->setMinimumWidth(140);
    connect(saveButton_, &QPushButton::clicked, this, &CompanyDialog::save);
    actions->addWidget(saveButton_);
    layout->addLayout(actions);

    if (parent != nullptr) {
        // A parent window 1000 wide gives a dialog 700 wide, one 800 wide gives the minimum of
        // 640. The height stays 40 below the window's, up to 680.
        const QWidget* window = parent->window();
        resize(qMax(640, window->width() * 7 / 10), qMin(window->height() - 40, 680));
    } else {
        resize(820, 640);
    }
    fields_.front()->setFocus();
}

// The picker is looked up at each click, so a replacement also affects dialogs already open.
void CompanyDialog::setImagePicker(ImagePicker picker) { companyImagePicker() = std::move(picker); }

// The label must match exactly; an unknown one gives nullptr.
LabeledTextField* CompanyDialog::field(const QString& label) const {
    for (LabeledTextField* f : fields_) {
        if (f->label() == label) return f;
    }
    return nullptr;
}

// Builds a caption, a clickable image card and a pick button in a column. The new card is handed
// back through `card`, and `file` is both the image shown first and the place where later picks
// are stored. It must therefore live as long as the block, which holds for the dialog's own
// members. `alignRight` also selects the signature's object name and placeholder.
QWidget* CompanyDialog::imageBlock(const QString& title, const QString& buttonText, QLabel*& card, QString& file,
                                   bool alignRight) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    const Qt::Alignment side = alignRight ? Qt::AlignRight : Qt::AlignLeft;
    column->addWidget(new QLabel(title), 0, side);
    auto* imageCard = new ImageCard;
    imageCard->setObjectName(alignRight ? QStringLiteral("signatureCard") : QStringLiteral("logoCard"));
    imageCard->setToolTip(buttonText);
    card = imageCard;
    card->setFixedSize(140, 90);
    card->setAlignment(Qt::AlignCenter);
    card->setStyleSheet(QStringLiteral("border: 1px dashed #9e9e9e; border-radius: 6px; color: #757575;"));
    const QString placeholder = alignRight ? QStringLiteral("\u270E") : QStringLiteral("+ Logo");
    showImage(card, file, placeholder);
    column->addWidget(card, 0, side);
    auto* button = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), buttonText);
    button->setAutoDefault(false);
    // The click handler outlives this call, so it holds pointers to the card and the path member
    // rather than the reference parameters.
    QLabel* cardRef = card;
    QString* fileRef = &file;
    const auto pick = [this, title, cardRef, fileRef] { pickImage(title, cardRef, *fileRef); };
    connect(button, &QPushButton::clicked, this, pick);
    // A click on the card does the same as the button.
    connect(imageCard, &ImageCard::clicked, this, pick);
    column->addWidget(button, 0, side);
    return block;
}

void CompanyDialog::pickImage(const QString& title, QLabel* card, QString& file) {
    const ImagePicker& picker = companyImagePicker();
    const QString chosen = picker ? picker(this, title)
                                  : QFileDialog::getOpenFileName(this, title, QString(),
                                                                 QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (chosen.isEmpty()) return;  // cancelled: the previous image stays
    file = chosen;
    showImage(card, file, {});
}

void CompanyDialog::showImage(QLabel* card, const QString& file, const QString& placeholder) {
    const QPixmap image(file);
    // An empty path or an unreadable image leaves the card as it is, except that a given
    // placeholder is written on it.
    if (file.isEmpty() || image.isNull()) {
        if (!placeholder.isEmpty()) card->setText(placeholder);
        return;
    }
    // The 6 pixels leave room for the border: a 140 by 90 card takes images up to 134 by 84, so a
    // square one becomes 84 by 84.
    card->setPixmap(image.scaled(card->size() - QSize(6, 6), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Builds the state field with a completer whose offers are recomputed on each edit. The visible
// text and chosenState_ are separate: only a picked offer changes the latter.
QWidget* CompanyDialog::buildStatePicker() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral("State"));
    caption->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(caption);
    stateEdit_ = new QLineEdit(chosenState_);
    stateEdit_->setObjectName(QStringLiteral("stateField"));
    stateEdit_->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QLineEdit::LeadingPosition);
    caption->setBuddy(stateEdit_);
    auto* model = new QStringListModel(this);
    auto* completer = new QCompleter(model, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    stateEdit_->setCompleter(completer);
    // textEdited fires for the user's typing but not for setText(), so filling the field from code
    // leaves the offers alone.
    connect(stateEdit_, &QLineEdit::textEdited, this,
            [model](const QString& text) { model->setStringList(CompanyForm::stateOffers(text)); });
    // Only a chosen offer counts; typed text alone is not saved.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& label) { chosenState_ = label; });
    column->addWidget(stateEdit_);
    column->addStretch();
    return block;
}

// Indices follow kCompanyFields. The state comes from the last picked offer, not from the text in
// its field. Image paths are left for save() to fill in.
CompanyFormValues CompanyDialog::values() const {
    CompanyFormValues v;
    v.name = fields_[0]->text();
    v.gstin = fields_[1]->text();
    v.mobile = fields_[2]->text();
    v.email = fields_[3]->text();
    v.pincode = fields_[4]->text();
    v.address = fields_[5]->text();
    v.description = fields_[6]->text();
    v.state = chosenState_;
    return v;
}

// Validates on the spot, then stores images and company in a task. The button stays busy while the
// task runs, which blocks a second save; success closes the dialog, failure leaves it open with
// its input.
void CompanyDialog::save() {
    if (saveButton_->isBusy()) return;
    if (chosenState_.isEmpty()) {
        // A GSTIN names its state: an empty state follows it.
        chosenState_ = CompanyForm::stateOfGstin(fields_[1]->text());
        // This happens before validation because the GSTIN check compares against chosenState_.
        // Text typed without picking an offer is replaced, so the field shows the state that will
        // be saved.
        stateEdit_->setText(chosenState_);
    }
    bool valid = true;
    // validate() stands first so that it runs for every field; the other way round, the first
    // failure would skip the rest.
    for (LabeledTextField* f : fields_) valid = f->validate() && valid;
    if (!valid) return;
    saveButton_->setBusy(true);
    const bool create = mode_ == Mode::Create;
    // The work gets copies of the company, form values and paths, so it touches no widget. It is
    // mutable because the image paths are written into its copy of the form.
    AsyncTask::run(
        this,
        [create, company = company_, form = values(), logo = logoFile_.toStdString(),
         signature = signatureFile_.toStdString(), folder = AppPaths::dataDir()]() mutable {
            // Both images of one save share this stamp in their file names.
            const std::string stamp = std::to_string(Clock::now());
            // Images are stored before the company is written, since the form must carry their new
            // paths. If storing one throws, the company is not written.
            if (!logo.empty()) form.logoPath = CompanyForm::saveImageToApp(logo, folder, "company_logo_" + stamp + ".png");
            if (!signature.empty())
                form.signaturePath = CompanyForm::saveImageToApp(signature, folder, "company_signature_" + stamp + ".png");
            if (create) {
                HttpMiscApi::instance().createCompany(CompanyForm::createDetails(form));
                return;
            }
            if (!company) throw AppError("Company not found");
            CompanyRepo::updateCompany(company->update(CompanyForm::changes(form)));
        },
        [this, create] {
            // The callback runs while the dialog is still open.
            if (afterSave_) afterSave_();
            // The message goes to the parent, because a strip on this dialog would disappear with
            // it.
            QWidget* window = parentWidget() != nullptr ? parentWidget() : this;
            accept();
            SnackBar::show(window, create ? QStringLiteral("Company created successfully")
                                          : QStringLiteral("Company updated successfully"),
                           SnackBar::success(), 4000);
        },
        [this](const QString& error) {
            AppLogger::i("Save company failed: " + error.toStdString(), kCompanyDialogCaller);
            // Allows another try with the same input.
            saveButton_->setBusy(false);
            SnackBar::show(this, QStringLiteral("Save failed: ") + error, SnackBar::failure(), 4000);
        });
}

// Asks first, then closes the year in a task behind a progress dialog. Both outcomes must call
// finish(), as the user cannot dismiss that dialog.
void CompanyDialog::closeFinancialYear() {
    const QString name = company_ ? QString::fromStdString(company_->companyName) : QString();
    if (!Common::showConfirmDialog(this, QStringLiteral("Close Financial Year"),
                                   QStringLiteral("Are you sure you want to Close current Financial year For ") + name +
                                       QStringLiteral(" ?"))) {
        return;
    }
    ProgressDialog* progress = ProgressDialog::showOver(this);
    AsyncTask::run(
        this,
        [companyId = company_ ? company_->companyId : std::string()] {
            // Holds the request back for a second, so the wait is visible even when the call
            // returns quickly.
            QThread::msleep(1000);
            HttpMiscApi::instance().closeFInancialyear(companyId);
        },
        [this, progress] {
            // The wait is taken down before the popup appears, so the two do not overlap.
            progress->finish();
            Common::showPopup(this);
        },
        [this, progress](const QString& error) {
            progress->finish();
            AppLogger::e("Failed Closing financial year", kCompanyDialogCaller, error.toStdString());
            AppDialog::showError(this, QStringLiteral("Closing financial year failed: ") + error);
        });
}

}  // namespace qv
