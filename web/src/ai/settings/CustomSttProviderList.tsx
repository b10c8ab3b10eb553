import { PencilIcon, Trash2Icon } from "lucide-react";

import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { curlUrl } from "@/ai/settings/curlSummary";
import { CustomSttProviderForm } from "@/ai/settings/CustomSttProviderForm";
import { useCustomSttProviderForm } from "@/ai/settings/useCustomSttProviderForm";
import { Button } from "@/ui/Button";
import { Card } from "@/ui/Card";
import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";
import { SectionHeader } from "@/ui/SectionHeader";

/** The user's own speech providers, each with its edit and delete buttons, then the form that adds one. */
export function CustomSttProviderList({ providers }: { providers: ProviderTemplate[] }) {
  const state = useCustomSttProviderForm();
  const custom = providers.filter((provider) => provider.isCustom === true);

  return (
    <div className="flex flex-col gap-4">
      <SectionHeader
        title="Custom STT Providers"
        description="Create and manage custom STT providers. Configure endpoints, authentication, and response formats."
      />
      {custom.map((provider) => (
        <Card
          key={provider.id}
          data-provider={provider.id}
          className="flex-row items-center justify-between gap-4 px-4 py-3"
        >
          <div className="flex min-w-0 flex-col gap-1">
            <p className="truncate text-sm font-medium">{curlUrl(provider.curl) ?? "Invalid curl command"}</p>
            <p className="text-xs text-muted-foreground">
              {`Response Path: ${provider.responseContentPath || "Not set"} • Streaming: ${provider.streaming ? "Yes" : "No"}`}
            </p>
          </div>
          <div className="flex gap-2">
            {(
              [
                ["Edit Provider", "outline", PencilIcon, () => state.editProvider(provider.id)],
                ["Delete Provider", "destructive", Trash2Icon, () => state.setDeleteConfirm(provider.id)],
              ] as const
            ).map(([label, variant, Icon, onClick]) => (
              <Button
                key={label}
                variant={variant}
                size="icon"
                title={label}
                aria-label={label}
                onClick={onClick}
              >
                <Icon />
              </Button>
            ))}
          </div>
        </Card>
      ))}
      <CustomSttProviderForm state={state} />
      <DialogFrame
        open={state.deleteConfirm !== null}
        onOpenChange={(open) => !open && state.setDeleteConfirm(null)}
        showCloseButton={false}
        title="Delete Custom STT Provider"
        description="Are you sure you want to delete this custom STT provider? This action cannot be undone."
      >
        <DialogButtons
          destructive
          confirmLabel="Delete"
          onConfirm={() => void state.confirmDelete()}
          onCancel={() => state.setDeleteConfirm(null)}
        />
      </DialogFrame>
    </div>
  );
}
