-- The Sales Companion's conversation. Its times start in seconds; the first message written to it moves
-- updated_at to milliseconds through the message triggers, while created_at stays in seconds.
INSERT OR IGNORE INTO conversations (id, title, created_at, updated_at)
VALUES ('ai_employee', 'AI Employee', unixepoch(), unixepoch());
