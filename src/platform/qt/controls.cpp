// Makes the widget for each kind of control, and keeps it in step with the control.

#include "platform/qt/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace qv {
namespace {

// Builds Qt widgets from descriptions of controls and later brings them up to date. MakeControl
// creates the widget for a control's kind and connects its signals to the reporter, but leaves
// texts, entries and positions to ShowContents. ShowContents can be called again whenever the
// control changes, with the widget that was made for the same kind, because it casts by kind
// alone. Entries of owner-drawn lists come as pixels from an ItemDrawer and pass through
// DrawnItem, both in the open list and on the closed box.
constexpr int kUsualCharacters = 10;
constexpr int kUsualLines = 6;
constexpr int kBarCharacters = 22;     // Of a slider or a progress bar.
constexpr int kPaddingCharacters = 2;  // For the frame round a text.
constexpr int kSwatchSide = 14;
constexpr int kPagesOfSlider = 10;

int WidthOf(const QWidget& widget, int characters) {
    // The digit 0 stands for an average character: where it is 8 pixels wide, 10 characters need 8
    // * (10 + 2) = 96 pixels.
    return widget.fontMetrics().horizontalAdvance('0') * (characters + kPaddingCharacters);
}

// A size of zero or less counts as not given.
int Or(int size, int usual) {
    return size > 0 ? size : usual;
}

// The width that the layout asks for is the least one, whatever the widget holds.
void SetWidth(QWidget& widget, int characters) {
    widget.setMinimumWidth(WidthOf(widget, characters));
    widget.setSizePolicy(QSizePolicy::Ignored, widget.sizePolicy().verticalPolicy());
}

QWidget* MakeLabel(const Control& control) {
    auto* label = new QLabel;
    // Left to itself, QLabel guesses whether a text is rich text, and would interpret one that
    // looks like markup.
    label->setTextFormat(Qt::PlainText);
    if (control.width > 0)
        SetWidth(*label, control.width);
    return label;
}

template <class Button>
QWidget* MakeButton(ControlId id, const ControlReporter& report) {
    auto* button = new Button;
    // The reporter is captured by copy, as the reference need not outlive this call. Qt sends
    // clicked for the user's clicks but not for setChecked, so ShowButton causes no report.
    QObject::connect(button, &Button::clicked, [=] { report({id, ControlAction::Clicked}); });
    return button;
}

void ReportEdits(QLineEdit* edit, ControlId id, const ControlReporter& report) {
    // Unlike textChanged, textEdited is not sent when code sets the text, so what ShowText writes
    // does not come back as an edit.
    QObject::connect(edit, &QLineEdit::textEdited, [=](const QString& text) {
        report({id, ControlAction::TextChanged, text.toStdString()});
    });
}

QWidget* MakeEdit(const Control& control, const ControlReporter& report) {
    auto* edit = new QLineEdit;
    SetWidth(*edit, Or(control.width, kUsualCharacters));
    ReportEdits(edit, control.id, report);
    return edit;
}

QImage ImageOf(const ControlImage& picture) {
    QImage image{picture.width, picture.height, QImage::Format_RGB32};
    // The copy below trusts the picture to have exactly one pixel for each place in the image. The
    // product is formed in qsizetype, since two large int sizes could overflow.
    if (image.isNull() || std::ssize(picture.pixels) != qsizetype{picture.width} * picture.height)
        return {};
    // Pixels of this format take four bytes, so rows follow one another without padding and the
    // image can be filled as a single run.
    std::ranges::transform(picture.pixels, reinterpret_cast<QRgb*>(image.bits()),
                           [](PackedRgb colour) { return QColor{colour}.rgb(); });
    return image;
}

// Drawn in the screen's own pixels, so that it stays sharp at any scale.
QImage DrawnItem(const QWidget& widget, const ItemDrawer& draw, ItemView view, QSize size) {
    // At a scale of 1.5, an entry of 100 by 20 is drawn as 150 by 30 pixels. Setting the ratio on
    // the image afterwards makes it cover 100 by 20 again.
    const qreal scale = widget.devicePixelRatioF();
    view.width = qRound(size.width() * scale);
    view.height = qRound(size.height() * scale);
    view.fontHeight = qRound(widget.fontMetrics().height() * scale);
    QImage image = ImageOf(draw(view));
    image.setDevicePixelRatio(scale);
    return image;
}

// Entries that the dialog's procedure draws, each as high as a line of the dialog's text.
class DrawnItems final : public QStyledItemDelegate {
public:
    DrawnItems(ControlId id, ItemDrawer draw, QObject* parent)
        : QStyledItemDelegate{parent}, id_{id}, draw_{std::move(draw)} {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ItemView view{.control = id_,
                            .item = index.row(),
                            .selected = option.state.testFlag(QStyle::State_Selected),
                            .focused = option.state.testFlag(QStyle::State_HasFocus)};
        painter->drawImage(option.rect.topLeft(), DrawnItem(*option.widget, draw_, view, option.rect.size()));
    }

private:
    ControlId id_;
    ItemDrawer draw_;
};

// Its face shows the current entry as the dialog's procedure draws it, selected while it has the keyboard.
class DrawnDropList final : public QComboBox {
public:
    DrawnDropList(ControlId id, ItemDrawer draw) : id_{id}, draw_{std::move(draw)} {
        // The parameter has been moved from by now, so the delegate gets its copy from the member.
        setItemDelegate(new DrawnItems{id_, draw_, this});
    }

private:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter{this};
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style is to draw only the frame and the arrow. The entry's own picture goes over the
        // edit field's area afterwards.
        option.currentText.clear();
        option.currentIcon = {};
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect face = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // With no current entry, the drawer is asked for item -1.
        const ItemView view{.control = id_, .item = currentIndex(), .selected = hasFocus(), .focused = hasFocus()};
        painter.drawImage(face.topLeft(), DrawnItem(*this, draw_, view, face.size()));
    }

    ControlId id_;
    ItemDrawer draw_;
};

QWidget* MakeList(const Control& control, const ControlReporter& report) {
    auto* list = new QListView;
    list->setModel(new QStandardItemModel{list});
    list->setEditTriggers(QListView::NoEditTriggers);
    list->setSelectionMode(control.multiSelect ? QListView::ExtendedSelection : QListView::SingleSelection);
    // Room for one line more than asked for, each a pixel higher than the font: 6 lines of a
    // 16-pixel font give 17 * 7 = 119 pixels.
    list->setMinimumSize(WidthOf(*list, Or(control.width, kBarCharacters)),
                         (list->fontMetrics().height() + 1) * (Or(control.height, kUsualLines) + 1));
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    const ControlId id = control.id;
    // This must come after setModel, which gives the list a new selection model. The signal also
    // follows changes made by code, so ShowList can set it off.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, [=] {
        ControlEvent event{id, ControlAction::Selected};
        // The event carries the whole selection, not just what changed. Qt does not sort these
        // indexes, and there are none when nothing is selected.
        for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
            event.selection.push_back(index.row());
        report(event);
    });
    QObject::connect(list, &QListView::doubleClicked, [=] { report({id, ControlAction::DoubleClicked}); });
    return list;
}

QWidget* MakeDropList(const Control& control, const ControlReporter& report, const ItemDrawer& draw) {
    auto* box = control.ownerDrawn ? new DrawnDropList{control.id, draw} : new QComboBox;
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (control.width > 0)
        SetWidth(*box, control.width);
    // The line edit exists only once the box is editable, so its edits are connected last.
    // NoInsert keeps the Return key from adding the typed text to the entries, and without a
    // completer Qt does not finish the user's words.
    if (control.kind == ControlKind::ComboBox) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->setMinimumContentsLength(kUsualCharacters);
        ReportEdits(box->lineEdit(), control.id, report);
    }
    // Qt sends activated only for a choice by the user, even of the entry already shown, so
    // setCurrentIndex in ShowDropList is not reported.
    QObject::connect(box, &QComboBox::activated, [report, id = control.id](int index) {
        report({id, ControlAction::Selected, {}, {index}});
    });
    return box;
}

QWidget* MakeSlider(const Control& control, const ControlReporter& report) {
    auto* slider = new QSlider{Qt::Horizontal};
    // Without tracking, a drag is reported once, on release, and not at each step. A value set by
    // code is still reported when it differs from the old one.
    slider->setTracking(false);
    SetWidth(*slider, Or(control.width, kBarCharacters));
    QObject::connect(slider, &QSlider::valueChanged, [report, id = control.id](int position) {
        report({.control = id, .action = ControlAction::Moved, .position = position});
    });
    return slider;
}

QWidget* MakeProgress(const Control& control) {
    auto* bar = new QProgressBar;
    SetWidth(*bar, Or(control.width, kBarCharacters));
    return bar;
}

QWidget* MakePicture(const Control& control) {
    auto* frame = new QLabel;
    frame->setAlignment(Qt::AlignCenter);
    // Here the control's size is in pixels, whereas the other kinds give theirs in characters or
    // lines.
    frame->setFixedSize(control.width, control.height);
    return frame;
}

QPixmap Swatches(const std::vector<PackedRgb>& colours) {
    QPixmap strip{kSwatchSide * static_cast<int>(colours.size()), kSwatchSide};
    strip.fill(Qt::transparent);
    QPainter painter{&strip};
    for (int left = 0; const PackedRgb colour : colours) {
        painter.setBrush(QColor{colour});
        // Each square is 14 pixels wide. Its outline covers 12 of them, as drawRect adds the pen's
        // pixel to the 11 asked for, and the other 2 separate it from the next. Three colours
        // start at 0, 14 and 28.
        painter.drawRect(std::exchange(left, left + kSwatchSide), 1, kSwatchSide - 3, kSwatchSide - 3);
    }
    return strip;
}

// Entries are kept where they can be, so that the list does not scroll away.
void ShowItems(QAbstractItemModel& shown, const std::vector<ListItem>& items) {
    // The cast holds for both callers: MakeList sets such a model, and it is also the one a
    // QComboBox has by default.
    auto& model = static_cast<QStandardItemModel&>(shown);
    // A new model has no columns, and without one every index below would be invalid.
    model.setColumnCount(1);
    // Surplus rows go from the end and missing ones are added there, while the rest stay and only
    // get new data.
    model.setRowCount(static_cast<int>(items.size()));
    for (int row = 0; const ListItem& item : items) {
        const QModelIndex index = model.index(row++, 0);
        model.setData(index, QString::fromStdString(item.text));
        // The empty value removes swatches that an earlier entry left in this row.
        model.setData(index, item.swatches.empty() ? QVariant{} : QVariant{Swatches(item.swatches)},
                      Qt::DecorationRole);
    }
}

int FirstSelected(const std::vector<ListItem>& items) {
    const auto found = std::ranges::find(items, true, &ListItem::selected);
    // For both a combo box and a model's index, row -1 means that nothing is current.
    return found != items.end() ? static_cast<int>(found - items.begin()) : -1;
}

void ShowList(QListView& list, const Control& control) {
    QAbstractItemModel& model = *list.model();
    // This has to be counted before ShowItems makes the rows match the entries.
    const bool oneAdded = std::ssize(control.items) == model.rowCount() + 1;
    ShowItems(model, control.items);
    QItemSelection selection;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (control.items[row].selected)
            selection.select(model.index(row, 0), model.index(row, 0));
    }
    // A current entry that is still selected is left alone, since making another one current can
    // scroll the list.
    if (!selection.contains(list.currentIndex()))
        list.setCurrentIndex(model.index(FirstSelected(control.items), 0));
    // Changing the current entry alters the selection as well, so the exact set is put in place
    // after it.
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // A list that grows by one entry and has none selected follows its end, so the newest line
    // stays in view.
    if (oneAdded && selection.isEmpty())
        list.scrollToBottom();
}

void ShowText(QLineEdit& edit, const QString& text) {
    if (edit.text() != text)  // Setting it moves the caret.
        edit.setText(text);
}

void ShowDropList(QComboBox& box, const Control& control) {
    ShowItems(*box.model(), control.items);
    // The index is compared after the entries are in, because an empty box that receives some may
    // choose the first by itself.
    if (const int selected = FirstSelected(control.items); box.currentIndex() != selected)
        box.setCurrentIndex(selected);
    // Choosing an entry copies its text into the line edit, so the control's own text must be set
    // last to prevail.
    if (box.isEditable())
        ShowText(*box.lineEdit(), QString::fromStdString(control.text));
}

void ShowButton(QAbstractButton& button, const Control& control) {
    button.setText(QString::fromStdString(control.text));
    button.setAutoExclusive(false);  // An exclusive button refuses to be cleared.
    // A push button made here is not checkable, and ignores this.
    button.setChecked(control.checked);
    button.setAutoExclusive(control.kind == ControlKind::RadioButton);
    if (control.kind == ControlKind::Button && control.isDefault)
        static_cast<QPushButton&>(button).setDefault(true);
}

void ShowSlider(QSlider& slider, const Control& control) {
    // The range comes first, because setValue forces the position into the range in force at that
    // moment.
    slider.setRange(control.minimum, control.maximum);
    // A page is a tenth of the range but at least 1: 0 to 255 gives 25, and 0 to 5 gives 1 instead
    // of 0.
    slider.setPageStep(std::max((control.maximum - control.minimum) / kPagesOfSlider, 1));
    slider.setValue(control.position);
}

void ShowProgress(QProgressBar& bar, const Control& control) {
    // Starting from a fresh palette takes back the red of an earlier call.
    QPalette colours;
    if (control.red)
        colours.setColor(QPalette::Highlight, Qt::red);
    bar.setPalette(colours);
    bar.setRange(control.minimum, control.maximum);
    bar.setValue(control.position);
}

void ShowPicture(QLabel& frame, const ControlImage& picture) {
    QImage image = ImageOf(picture);
    if (image.isNull())
        return frame.clear();
    // Pictures are only ever shrunk, in proportion: 400 by 200 in a frame of 100 by 100 becomes
    // 100 by 50. Smaller ones keep their size and are centred.
    if (image.width() > frame.width() || image.height() > frame.height())
        image = image.scaled(frame.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    frame.setPixmap(QPixmap::fromImage(image));
}

}  // namespace

// The widget has no parent yet, so the caller has to give it one or delete it. A kind without a
// case gets a plain, empty widget, never null.
QWidget* MakeControl(const Control& control, const ControlReporter& report, const ItemDrawer& draw) {
    switch (control.kind) {
    case ControlKind::Label: return MakeLabel(control);
    case ControlKind::Button: return MakeButton<QPushButton>(control.id, report);
    case ControlKind::CheckBox: return MakeButton<QCheckBox>(control.id, report);
    case ControlKind::RadioButton: return MakeButton<QRadioButton>(control.id, report);
    case ControlKind::Edit: return MakeEdit(control, report);
    case ControlKind::List: return MakeList(control, report);
    case ControlKind::DropList:
    case ControlKind::ComboBox: return MakeDropList(control, report, draw);
    case ControlKind::Slider: return MakeSlider(control, report);
    case ControlKind::Progress: return MakeProgress(control);
    case ControlKind::Picture: return MakePicture(control);
    default: return new QWidget;
    }
}

// The casts are unchecked: the widget must come from MakeControl for a control of this same kind.
// Kinds without a case are left as they are.
void ShowContents(QWidget& widget, const Control& control) {
    switch (control.kind) {
    case ControlKind::Label: return static_cast<QLabel&>(widget).setText(QString::fromStdString(control.text));
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: return ShowButton(static_cast<QAbstractButton&>(widget), control);
    case ControlKind::Edit: return ShowText(static_cast<QLineEdit&>(widget), QString::fromStdString(control.text));
    case ControlKind::List: return ShowList(static_cast<QListView&>(widget), control);
    case ControlKind::DropList:
    case ControlKind::ComboBox: return ShowDropList(static_cast<QComboBox&>(widget), control);
    case ControlKind::Slider: return ShowSlider(static_cast<QSlider&>(widget), control);
    case ControlKind::Progress: return ShowProgress(static_cast<QProgressBar&>(widget), control);
    case ControlKind::Picture: return ShowPicture(static_cast<QLabel&>(widget), control.image);
    default: return;
    }
}

}  // namespace qv
