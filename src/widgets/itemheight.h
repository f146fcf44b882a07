#pragma once
// List items exactly 16 pixels high, as the lists and drop-down lists are drawn.
#include <QStyledItemDelegate>

class ItemHeight16 : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
    }
};
