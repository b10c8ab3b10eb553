import { CursorSettings } from "@/core/settings/CursorSettings";
import { ShortcutSettings } from "@/core/settings/ShortcutSettings";
import { PageLayout } from "@/dashboard/PageLayout";

export function ShortcutsSettingsPage() {
  return (
    <PageLayout title="Cursor & Keyboard Shortcuts" description="Manage your cursor and keyboard shortcuts">
      <CursorSettings />
      <ShortcutSettings />
    </PageLayout>
  );
}
