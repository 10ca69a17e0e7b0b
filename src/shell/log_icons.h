#pragma once

#include <QIcon>
#include <QIdentityProxyModel>
#include <QString>

// The small pictures of the log list's image list, by key: "NULL", "使用済", "使用中".
QIcon LogRowIcon(const QString &key);

// Shows each row's icon key as its picture in the first column.
class LogIconProxy final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
