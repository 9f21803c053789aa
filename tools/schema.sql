-- The database schema as the program creates it, for tools that prepare sample files.
CREATE TABLE IF NOT EXISTS "work_sessions" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "started_at" INTEGER NOT NULL, "ended_at" INTEGER NULL, "active_ms" INTEGER NOT NULL DEFAULT 0, "idle_ms" INTEGER NOT NULL DEFAULT 0, "project_id" INTEGER NULL, "task_id" INTEGER NULL, "created_at" INTEGER NOT NULL, "note" TEXT NOT NULL DEFAULT '', "tags" TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS "projects" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "color" TEXT NULL, "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "created_at" INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS "tasks" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "project_id" INTEGER NOT NULL, "name" TEXT NOT NULL, "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "created_at" INTEGER NOT NULL);
PRAGMA user_version = 4;
