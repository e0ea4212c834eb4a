/*
 * Connection half of the database interface; IDBSchema extends it with the data calls.
 */
#pragma once
namespace Kovalto::DataBase {

class IDBSchemaBase {
public:
    virtual ~IDBSchemaBase() = default;
    virtual bool IsConnection() const = 0;
    virtual void Connection() = 0;
};

} // namespace Kovalto::DataBase
