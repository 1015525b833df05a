#pragma once

#include "app/components/buttons/data_button_with_column/detail_information_type_box.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace palvo {
class PalvoForm;
class PalvoRegularButton;
class RegularPhoneNumberTextField;
}  // namespace palvo

// The form page of one kind of information entry, shown in a dialog. Its button stores a new entry,
// or in edit mode replaces the entry the page was opened with. After a save the page's dialog
// closes, and with it the dialog it was opened from (see setOpener); a failed save keeps the page
// open with what was typed.
class InfoEntryPage : public QWidget {
    Q_OBJECT
public:
    bool isEdit() const { return isEdit_; }
    palvo::PalvoForm* form() const { return form_; }
    palvo::PalvoRegularButton* actionButton() const { return button_; }
    // The dialog this page was opened from (the kind chooser or a warning), closed with it after a save.
    void setOpener(QWidget* opener) { opener_ = opener; }
    // Validates the form and, when it is valid, saves (what the button does).
    void save();

protected:
    InfoEntryPage(palvo::DetailInformationTypeBox kind, bool isEdit, QString oldContent, QString oldTitle,
                  QWidget* parent);
    void addNote(const QString& note);
    void addField(QWidget* field);
    // Adds the action button; `alwaysAdds` keeps the add label even in edit mode.
    void finish(bool alwaysAdds = false);
    virtual QString content() const = 0;
    virtual QString title() const { return {}; }

private:
    static QCoro::Task<void> saveFlow(QPointer<InfoEntryPage> page, palvo::DetailInformationTypeBox kind, bool isEdit,
                                      QString oldContent, QString oldTitle, QString content, QString title);

    palvo::DetailInformationTypeBox kind_;
    bool isEdit_;
    QString oldContent_;
    QString oldTitle_;
    QVBoxLayout* column_;
    palvo::PalvoForm* form_;
    QVBoxLayout* fields_;
    palvo::PalvoRegularButton* button_ = nullptr;
    QPointer<QWidget> opener_;
    bool saving_ = false;
};

class EmailInfoPage : public InfoEntryPage {
    Q_OBJECT
public:
    EmailInfoPage(QString content, bool isEdit, QWidget* parent = nullptr);

protected:
    QString content() const override;
};

// Instagram and Facebook: a link.
class LinkInfoPage : public InfoEntryPage {
    Q_OBJECT
protected:
    LinkInfoPage(palvo::DetailInformationTypeBox kind, const QString& fieldName, const QString& label, QString content,
                 bool isEdit, QWidget* parent);
    QString content() const override;

private:
    QString fieldName_;
};

class InstagramInfoPage : public LinkInfoPage {
    Q_OBJECT
public:
    InstagramInfoPage(QString content, bool isEdit, QWidget* parent = nullptr);
};

class FacebookInfoPage : public LinkInfoPage {
    Q_OBJECT
public:
    FacebookInfoPage(QString content, bool isEdit, QWidget* parent = nullptr);
};

class PhoneInfoPage : public InfoEntryPage {
    Q_OBJECT
public:
    PhoneInfoPage(QString content, bool isEdit, QWidget* parent = nullptr);
    palvo::RegularPhoneNumberTextField* phoneField() const { return field_; }

protected:
    QString content() const override { return phone_; }

private:
    palvo::RegularPhoneNumberTextField* field_;
    QString phone_;
};

// The gym's coordinates, shown and stored as they are; it can only add.
class LocationInfoPage : public InfoEntryPage {
    Q_OBJECT
public:
    explicit LocationInfoPage(QString content, QWidget* parent = nullptr);

protected:
    QString content() const override;
};

class TextInfoPage : public InfoEntryPage {
    Q_OBJECT
public:
    TextInfoPage(QString title, QString content, bool isEdit, QWidget* parent = nullptr);

protected:
    QString content() const override;
    QString title() const override;
};

// Whether a text is a link: the whole text "http://", "https://" or "ftp://" and no blanks.
bool isLinkFormat(const QString& text);

// The entry page of a kind, in edit mode, for the stored values (what an information row's Edit opens).
InfoEntryPage* editPageFor(palvo::DetailInformationTypeBox kind, const QString& title, const QString& content);
