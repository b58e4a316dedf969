/*
 * Builds a fresh in-memory engine for every test, fills it through the host session and lends that
 * session to the TDatabase as a raw pointer. Queries reach the database by name alone, so one must
 * be registered under that name when they open. TearDown frees the database first, while the
 * session it borrowed is still alive.
 */
#pragma once
// A private engine database with the host's session adopted by "Data_Base",
// as DBSync leaves it, and a small table of items.
#include <gtest/gtest.h>

#include <memory>

#include "platform/db/DBTables.h"
#include "platform/oracle/Engine.h"

struct EngineFixture : ::testing::Test {
  void SetUp() override {
    engine = oracle::Database::Open(":memory:");
    engine->CreateUser("ZELOR", "segredo");
    engine->CreateUser("OUTRO", "outra");
    engine->Grant("ALL", "ZELOR.*", "OUTRO");
    engine->Grant("EXECUTE", "ZELOR_VEN.*", "ZELOR");  // the routines the tests register
    host = engine->Connect("ZELOR", "segredo");
    host->Exec(
        "CREATE TABLE ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30), PRECO NUMBER(12,2), "
        "DATA DATE, FOTO BLOB)");
    host->Exec("INSERT INTO ITEM (ID, NOME, PRECO) VALUES (1, 'Ana', 10.5)");
    host->Exec("INSERT INTO ITEM (ID, NOME, PRECO) VALUES (2, 'Bruno', NULL)");
    host->Exec("INSERT INTO ITEM (ID, NOME, PRECO) VALUES (3, 'Carla', 7.25)");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(host.get());
  }
  void TearDown() override {
    database.reset();
  }
  // Counts on the host session, so it also sees that session's uncommitted changes.
  int64_t Count(const char* where = "1 = 1") {
    return host->Scalar(std::string("SELECT COUNT(*) FROM ITEM WHERE ") + where).integer;
  }
  // Returns a closed query; the lower-case name relies on the lookup ignoring case.
  std::unique_ptr<TQuery> Query(const char* sql) {
    auto q = std::make_unique<TQuery>();
    q->SetName("Q");
    q->DatabaseName = "data_base";
    q->SQL().SetText(sql);
    return q;
  }
  std::shared_ptr<oracle::Database> engine;
  std::shared_ptr<oracle::Session> host;
  std::unique_ptr<TDatabase> database;
};
