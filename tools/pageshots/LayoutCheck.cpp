/*
 * Walks the widget tree below a page and collects layout faults as readable text. For each parent,
 * the visible named children are compared with the parent's area and pairwise with each other,
 * then their captions and column headers are measured against the room they have. The descent
 * itself also passes through unnamed widgets, so named controls inside them are still reached.
 * Geometry is compared only among siblings or with their direct parent, since child positions are
 * relative to that parent.
 */
#include "tools/pageshots/LayoutCheck.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWidget>

#include <cstdlib>
#include <optional>

namespace {

// Texts of one line may stand a few pixels apart (a label beside an edit); a third of a line reads
// as a step.
constexpr int LineTolerance = 5;

// Qt gives some inner parts names that begin with "qt_", such as a scroll area's viewport; they
// count as unnamed.
bool Named(const QWidget& widget) {
    const QString name = widget.objectName();
    return !name.isEmpty() && !name.startsWith("qt_");
}

// The viewport of a scroll area shows part of its content by design.
bool ScrollsItsContent(const QWidget& parent) {
    // A viewport is a direct child of its scroll area, so looking one level up is enough.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
    return area != nullptr && area->viewport() == &parent;
}

// The control's name, else that of the nearest named control it lies in.
QString NameOf(const QWidget& widget) {
    for (const QWidget* at = &widget; at != nullptr; at = at->parentWidget()) {
        if (Named(*at)) {
            // An unnamed header inside "List" is reported as "List/QHeaderView".
            return at == &widget ? at->objectName() : at->objectName() + "/" + widget.metaObject()->className();
        }
    }
    return widget.metaObject()->className();
}

// "Name (x,y wxh)".
QString Placed(const QWidget& widget) {
    const QRect g = widget.geometry();
    return QString("%1 (%2,%3 %4x%5)").arg(NameOf(widget)).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

QList<const QWidget*> VisibleNamedChildren(const QWidget& parent) {
    QList<const QWidget*> children;
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Tests isHidden, not isVisible, so a control counts even if an ancestor is not shown yet.
        // Child windows are left out because their geometry is in screen coordinates.
        if (Named(*child) && !child->isHidden() && !child->isWindow()) {
            children << child;
        }
    }
    return children;
}

// A frameless, unfilled panel only holds controls: where two of them overlap nothing shows, and their
// controls are checked on their own.
bool BareContainer(const QWidget& widget) {
    // Compares the exact class, so a QLabel, though derived from QFrame, is not a bare container.
    // A plain QWidget qualifies when unfilled; a plain QFrame must also have no frame shape.
    if (widget.autoFillBackground() || widget.metaObject() != &QFrame::staticMetaObject) {
        return widget.metaObject() == &QWidget::staticMetaObject && !widget.autoFillBackground();
    }
    return static_cast<const QFrame&>(widget).frameShape() == QFrame::NoFrame;
}

// An entry made of parts: frameless edits laid wholly on a read-only edit below them, which draws the
// box and the separators between the parts.
bool PartOfItsBox(const QWidget& box, const QWidget& part) {
    // The order of the arguments counts: later siblings are stacked above earlier ones, so the
    // caller passes the earlier one as the box.
    const auto* boxEdit = qobject_cast<const QLineEdit*>(&box);
    const auto* partEdit = qobject_cast<const QLineEdit*>(&part);
    return boxEdit != nullptr && partEdit != nullptr && boxEdit->isReadOnly() && !partEdit->hasFrame() &&
           box.geometry().contains(part.geometry());
}

// Looks for repeated titles in both orientations, but for cut ones only in horizontal headers,
// where the section size is a width. Hidden, zero-width and untitled sections are skipped.
void CheckHeader(const QHeaderView& header, const QString& owner, QStringList& faults) {
    const QAbstractItemModel* model = header.model();
    if (model == nullptr || header.isHidden()) {
        return;
    }
    QStringList titles;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section) || header.sectionSize(section) == 0) {
            continue;
        }
        const QString title = model->headerData(section, header.orientation()).toString();
        if (title.isEmpty()) {
            continue;
        }
        if (titles.contains(title)) {
            faults << owner + ": two columns are titled \"" + title + "\"";
        }
        titles << title;
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.text = title;
        option.section = section;
        option.orientation = header.orientation();
        const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, &option, &header);
        // The style keeps a margin on both sides: a title 60 pixels wide with a margin of 4 needs
        // 68, so a section of 67 is reported and one of 68 is not.
        const int needed = header.fontMetrics().horizontalAdvance(title) + 2 * margin;
        if (header.orientation() == Qt::Horizontal && needed > header.sectionSize(section)) {
            faults << owner + ": column title \"" + title + "\" is cut (" + QString::number(needed) + " > " +
                          QString::number(header.sectionSize(section)) + ")";
        }
    }
}

// A caption wider than its control: the label, check box or radio button shows its text cut.
void CheckCaption(const QWidget& control, QStringList& faults) {
    QString text;
    int room = control.width();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // Wrapped text, declared rich text and pictures do not have the width of one plain line,
        // so they are not measured.
        if (label->wordWrap() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) {
            return;
        }
        text = label->text();
        // All margins come off the width: 100 pixels with a margin of 2 and contents margins of 1
        // on each side leave 94.
        room -= 2 * label->margin() + label->contentsMargins().left() + label->contentsMargins().right();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
               button != nullptr && (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))) {
        text = button->text();
        // The size hint less its text width is what the indicator and spacing take. With a hint of
        // 100 for a text of 80, that is 20, so a control 90 wide has room for 70 and its text is
        // reported as cut.
        room -= button->sizeHint().width() - button->fontMetrics().horizontalAdvance(QString(text).remove('&'));
    } else {
        return;
    }
    // The mnemonic marker is not drawn as a character, so it must not add to the width.
    text.remove('&');
    if (text.isEmpty() || text.contains('\n')) {
        return;
    }
    const int needed = control.fontMetrics().horizontalAdvance(text);
    if (needed > room) {
        faults << Placed(control) + ": \"" + text + "\" is cut (" + QString::number(needed) + " > " +
                      QString::number(room) + ")";
    }
}

// The top of a one-line label's text, as its alignment places it; none for other labels.
std::optional<int> TextTop(const QWidget& control) {
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (label == nullptr || label->wordWrap() || label->text().isEmpty() || label->text().contains('\n') ||
        !label->pixmap().isNull()) {
        return std::nullopt;
    }
    // The text is laid out inside the frame, contents margins and label margin, so these come off
    // before aligning.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const int height = label->fontMetrics().height();
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    // QRect's bottom is the last row inside, hence the + 1. In a room of rows 0 to 29 with a text
    // height of 16, top alignment gives 0, bottom gives 14 and anything else is centred at 7.
    const int top = vertical == Qt::AlignTop      ? room.top()
                    : vertical == Qt::AlignBottom ? room.bottom() + 1 - height
                                                  : room.top() + (room.height() - height) / 2;
    // Adding the label's own position gives a value in the parent's coordinates, comparable
    // between siblings.
    return label->y() + top;
}

// Labels of one row (their boxes share height) whose texts do not share a top: a head row out of line.
void CheckLines(const QList<const QWidget*>& children, QStringList& faults) {
    for (qsizetype i = 0; i < children.size(); ++i) {
        const std::optional<int> top = TextTop(*children[i]);
        const QRect box = children[i]->geometry();
        // Without a text top for the first control the inner loop does not run at all.
        for (qsizetype j = i + 1; top && j < children.size(); ++j) {
            const std::optional<int> other = TextTop(*children[j]);
            const QRect otherBox = children[j]->geometry();
            // Both bounds are inclusive, so one shared pixel row is enough: a box on rows 10 to 29
            // is in a row with one starting at 29, but not with one starting at 30.
            const bool oneRow = box.top() <= otherBox.bottom() && otherBox.top() <= box.bottom();
            // A difference of 4 pixels passes, 5 is reported.
            if (other && oneRow && std::abs(*top - *other) >= LineTolerance) {
                faults << Placed(*children[i]) + " and " + Placed(*children[j]) + " are out of line";
            }
        }
    }
}

// Checks one level of the tree, then calls itself for the levels below.
void CheckChildren(const QWidget& parent, QStringList& faults) {
    const QList<const QWidget*> children = VisibleNamedChildren(parent);
    CheckLines(children, faults);
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget& child = *children[i];
        if (!ScrollsItsContent(parent) && !parent.rect().contains(child.geometry())) {
            faults << Placed(child) + " is cut by " + Placed(parent);
        }
        // Starting after the current child reports each overlapping pair once and keeps the
        // stacking order that PartOfItsBox relies on.
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QRect overlap = child.geometry() & children[j]->geometry();
            if (!overlap.isEmpty() && !PartOfItsBox(child, *children[j]) &&
                !(BareContainer(child) && BareContainer(*children[j]))) {
                faults << Placed(child) + " and " + Placed(*children[j]) + " overlap";
            }
        }
        CheckCaption(child, faults);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(&child)) {
            // A table has a header for rows and one for columns; both are found here, and
            // CheckHeader passes over hidden ones.
            for (const QHeaderView* header : view->findChildren<QHeaderView*>()) {
                CheckHeader(*header, NameOf(child), faults);
            }
        }
    }
    // Goes through all direct children again, not just the named ones, or controls inside an
    // unnamed container would be missed. Hidden branches are not entered.
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden() && !child->isWindow()) {
            CheckChildren(*child, faults);
        }
    }
}

} // namespace

QStringList LayoutFaults(const QWidget& page) {
    QStringList faults;
    // CheckChildren compares children with their parent, so the page's own fit is tested here. A
    // page that is a window has no parent area to fit into.
    if (!page.isWindow() && page.parentWidget() != nullptr && !page.parentWidget()->rect().contains(page.geometry())) {
        faults << Placed(page) + " is cut by the window";
    }
    CheckChildren(page, faults);
    return faults;
}
