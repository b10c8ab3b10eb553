import { useState } from "react";
import { CheckIcon, LoaderCircleIcon } from "lucide-react";

import type { Integration } from "@/data/integrationStore";
import {
  INTEGRATION_GROUPS,
  integrationIcon,
  integrationTokenKey,
  PLACEHOLDER_ACCOUNT_EMAIL,
  PLACEHOLDER_TOKEN,
} from "@/dashboard/business/integrationCatalog";
import { useIntegrations } from "@/dashboard/business/useIntegrations";
import { removeItem, saveItem } from "@/platform/keychain";
import { Badge } from "@/ui/Badge";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";

type IntegrationCardProps = {
  integration: Integration;
  isRunning: boolean;
  onConnect: () => void;
  onDisconnect: () => void;
};

function IntegrationCard({ integration, isRunning, onConnect, onDisconnect }: IntegrationCardProps) {
  const { isConnected, metadata, last_synced_at } = integration;
  const account = typeof metadata?.account_email === "string" ? metadata.account_email : "";
  return (
    <div
      data-integration={integration.id}
      className={cn(
        "flex items-center justify-between gap-4 rounded-xl border p-4",
        isConnected && "border-primary/50 bg-primary/5",
      )}
    >
      <div className="flex min-w-0 items-center gap-3">
        <span className="text-2xl" aria-hidden>
          {integrationIcon(integration.id)}
        </span>
        <div className="flex min-w-0 flex-col gap-0.5">
          <div className="flex items-center gap-2">
            <span className="font-medium">{integration.display_name}</span>
            {isConnected && (
              <Badge variant="secondary">
                <CheckIcon />
                Connected
              </Badge>
            )}
          </div>
          <span className="truncate text-xs text-muted-foreground">
            {isConnected ? account || "Connected" : "Not connected"}
          </span>
          {last_synced_at !== null && (
            <span className="text-xs text-muted-foreground">
              Last synced {new Date(last_synced_at).toLocaleDateString()}
            </span>
          )}
        </div>
      </div>
      {isRunning ? (
        <LoaderCircleIcon className="size-5 animate-spin text-muted-foreground" aria-label="Working" />
      ) : isConnected ? (
        <Button variant="outline" size="sm" onClick={onDisconnect}>
          Disconnect
        </Button>
      ) : (
        <Button size="sm" onClick={onConnect}>
          Connect
        </Button>
      )}
    </div>
  );
}

/** The outside CRM and e-mail services; their tokens live in the keychain, the rows only name them. */
export function IntegrationsPanel() {
  const { integrations, isLoading, connect, disconnect } = useIntegrations();
  const [runningId, setRunningId] = useState<string | null>(null);
  // Why the last Connect failed (no keyring to keep the token, say); cleared by the next that succeeds.
  const [connectFailure, setConnectFailure] = useState<string | null>(null);

  if (isLoading) return <p className="text-sm text-muted-foreground">Loading...</p>;

  // Only the last operation started is shown as running, and only its own end clears the mark.
  const run = async (id: string, operation: () => Promise<void>) => {
    setRunningId(id);
    try {
      await operation();
    } finally {
      setRunningId((current) => (current === id ? null : current));
    }
  };

  const onConnect = (id: string) =>
    run(id, async () => {
      try {
        const tokenKey = integrationTokenKey(id);
        await saveItem(tokenKey, PLACEHOLDER_TOKEN);
        await connect(id, { account_email: PLACEHOLDER_ACCOUNT_EMAIL }, tokenKey);
        setConnectFailure(null);
      } catch (failure) {
        console.error(`Failed to connect ${id}:`, failure);
        setConnectFailure(failure instanceof Error ? failure.message : String(failure));
      }
    });

  const onDisconnect = (id: string) =>
    run(id, async () => {
      try {
        await removeItem(integrationTokenKey(id));
      } catch {
        // A token that cannot be dropped must not keep the integration connected.
      }
      try {
        await disconnect(id);
      } catch (failure) {
        console.error(`Failed to disconnect ${id}:`, failure);
      }
    });

  return (
    <div className="flex flex-col gap-6">
      {connectFailure !== null && (
        <p role="alert" className="text-sm text-destructive">
          {connectFailure}
        </p>
      )}
      {INTEGRATION_GROUPS.map((group) => (
        <section key={group.title} data-group={group.title} className="flex flex-col gap-3">
          <div>
            <h3 className="font-semibold">{group.title}</h3>
            <p className="text-sm text-muted-foreground">{group.text}</p>
          </div>
          {integrations
            .filter((integration) => (group.ids as readonly string[]).includes(integration.id))
            .map((integration) => (
              <IntegrationCard
                key={integration.id}
                integration={integration}
                isRunning={runningId === integration.id}
                onConnect={() => void onConnect(integration.id)}
                onDisconnect={() => void onDisconnect(integration.id)}
              />
            ))}
        </section>
      ))}
      <p className="text-xs text-muted-foreground">
        {"\u{1F512}"} Tokens are stored in your OS keychain (macOS Keychain / Windows Credential Manager).
        Never stored in plaintext.
      </p>
    </div>
  );
}
