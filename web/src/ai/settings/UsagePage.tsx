import { useCallback, useEffect, useState } from "react";

import { type ActivityRecord, getActivity } from "@/ai/settings/hostedCatalog";
import { HostedModelPicker } from "@/ai/settings/HostedModelPicker";
import { HostedServiceSwitch } from "@/ai/settings/HostedServiceSwitch";
import { UsageCard, type UsageDay } from "@/ai/settings/UsageCard";
import { PageLayout } from "@/dashboard/PageLayout";

const NO_ACTIVITY: ActivityRecord = { success: true, data: [], total_tokens_used: 0 };

/** The hosted service: its switch, the model it answers with, and this month's usage. */
export function UsagePage() {
  const [activity, setActivity] = useState<ActivityRecord>(NO_ACTIVITY);
  const [loading, setLoading] = useState(false);

  const refresh = useCallback(async () => {
    setLoading(true);
    try {
      const reply = await getActivity();
      setActivity(reply?.success === true ? reply : NO_ACTIVITY);
    } catch {
      // Usage is shown when the service gives it; without it the card shows nothing rather than a failure.
      setActivity(NO_ACTIVITY);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- usage is asked of the service once the page is up
    void refresh();
  }, [refresh]);

  const data = Array.isArray(activity.data) ? (activity.data as UsageDay[]) : [];
  const totalTokens = typeof activity.total_tokens_used === "number" ? activity.total_tokens_used : 0;

  return (
    <PageLayout title="Dashboard" description="">
      <section className="flex flex-col gap-6">
        <HostedModelPicker />
        <HostedServiceSwitch />
      </section>
      <UsageCard loading={loading} onRefresh={() => void refresh()} data={data} totalTokens={totalTokens} />
    </PageLayout>
  );
}
